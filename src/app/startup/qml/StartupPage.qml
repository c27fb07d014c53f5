import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The startup page: the stored configurations and the kinds to create on the main section, one panel
// per kind, the package import and a title bar whose back button returns from a panel to the list.
Item {
    id: root
    objectName: "startupPage"

    property StartupPageViewModel viewModel: ViewModels.get("StartupPageViewModel") as StartupPageViewModel
    property string appName: Strings.text("AppName")
    property string pendingPick: ""

    Component.onCompleted: if (viewModel) viewModel.initializeCommand.execute()

    function pickLocalFolder() {
        root.pendingPick = "folder"
        picker.pickFolder()
    }
    function askImport() { importDialog.open() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTitleBar {
            id: titleBar
            objectName: "titleBar"
            title: root.appName
            isBackButtonVisible: root.viewModel && !root.viewModel.isMainVisible
            isBackEnabled: true
            onBackRequested: root.viewModel.currentConnectorType = -1
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            RowLayout {
                id: mainSection
                objectName: "mainSection"
                anchors.fill: parent
                anchors.margins: Theme.spacingLarge
                anchors.topMargin: Theme.spacing
                spacing: Theme.spacingXLarge
                visible: root.viewModel && root.viewModel.isMainVisible

                ColumnLayout {
                    spacing: Theme.spacing
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ConnectorConfigPanel {
                        viewModel: root.viewModel
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                    Button {
                        id: importLink
                        objectName: "importLink"
                        text: Strings.text("ImportConfig")
                        flat: true
                        enabled: root.viewModel && !root.viewModel.importConfigCommand.isRunning
                        onClicked: root.askImport()
                        Layout.alignment: Qt.AlignLeft
                    }
                }
                ConnectorMenuPanel {
                    viewModel: root.viewModel
                    onLocalFolderRequested: root.pickLocalFolder()
                    Layout.preferredWidth: 320
                    Layout.fillHeight: true
                }
            }

            WebDavConfigPanel {
                objectName: "webDavConfigPanel"
                anchors.fill: parent
                viewModel: root.viewModel
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
            SmbConfigPanel {
                objectName: "smbConfigPanel"
                anchors.fill: parent
                viewModel: root.viewModel
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
            MediaServerConfigPanel {
                objectName: "embyConfigPanel"
                connectorType: 3
                anchors.fill: parent
                viewModel: root.viewModel
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
            OneOneFiveConfigPanel {
                objectName: "oneOneFiveConfigPanel"
                anchors.fill: parent
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
            BiliBiliConfigPanel {
                objectName: "biliBiliConfigPanel"
                anchors.fill: parent
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
            MediaServerConfigPanel {
                objectName: "jellyfinConfigPanel"
                connectorType: 4
                anchors.fill: parent
                viewModel: root.viewModel
                visible: root.viewModel && root.viewModel.shownPanel === objectName
            }
        }
    }

    Keys.onEscapePressed: if (viewModel && !viewModel.isMainVisible) viewModel.currentConnectorType = -1

    AppDialog {
        id: importDialog
        objectName: "importDialog"
        title: Strings.text("ImportConfig")
        width: Math.min(420, root.width - 2 * Theme.spacingXLarge)
        Label {
            width: parent.width
            text: Strings.text("ImportConfigWarning")
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
        footer: DialogButtonBox {
            Button {
                text: Strings.text("Confirm")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
            Button {
                text: Strings.text("Cancel")
                highlighted: true
                focus: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
        }
        onAccepted: {
            root.pendingPick = "package"
            picker.pickFile(".xqv")
        }
    }

    FilePicker {
        id: picker
        onPicked: url => {
            const kind = root.pendingPick
            root.pendingPick = ""
            if (kind === "folder") root.viewModel.createLocalConfigCommand.execute(url.toString())
            else if (kind === "package") root.viewModel.importConfigCommand.execute(url.toString())
        }
        onCancelled: root.pendingPick = ""
    }
}
