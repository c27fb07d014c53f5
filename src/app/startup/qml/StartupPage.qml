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
    // The height that shows the page's list of kinds whole (its window grows to it where the screen
    // allows).
    readonly property real fullHeight: titleBar.height + Theme.spacing + Theme.spacingLarge + menuPanel.fullHeight
    // The part left of the kinds' column, where the window's tips go so that they cover no card.
    readonly property real tipAreaWidth: mainSection.visible ? mainSection.x + menuPanel.x - Theme.spacing : width

    Component.onCompleted: if (viewModel) viewModel.initializeCommand.execute()

    function pickLocalFolder() {
        root.pendingPick = "folder"
        root.picker().pickFolder()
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
                    id: menuPanel
                    viewModel: root.viewModel
                    onLocalFolderRequested: root.pickLocalFolder()
                    Layout.preferredWidth: 320
                    Layout.fillHeight: true
                }
            }

            // Each kind's panel is made the first time it is shown, and kept. It is made hidden and
            // then shown, so that its own reaction to being shown runs the first time too. Qt 6.4's
            // linter calls the page's id inside these components unqualified, though it works.
            component PanelSlot: Loader {
                required property string panel
                readonly property StartupPageViewModel pageViewModel: root.viewModel // qmllint disable unqualified
                readonly property bool shown: pageViewModel !== null && pageViewModel.shownPanel === panel
                property bool made: false
                objectName: panel
                anchors.fill: parent
                visible: shown && status === Loader.Ready
                active: shown || made
                onLoaded: made = true
            }
            PanelSlot {
                panel: "webDavConfigPanel"
                sourceComponent: WebDavConfigPanel { viewModel: root.viewModel } // qmllint disable unqualified
            }
            PanelSlot {
                panel: "smbConfigPanel"
                sourceComponent: SmbConfigPanel { viewModel: root.viewModel } // qmllint disable unqualified
            }
            PanelSlot {
                panel: "embyConfigPanel"
                sourceComponent: MediaServerConfigPanel {
                    connectorType: 3
                    viewModel: root.viewModel // qmllint disable unqualified
                }
            }
            PanelSlot {
                panel: "oneOneFiveConfigPanel"
                sourceComponent: OneOneFiveConfigPanel {}
            }
            PanelSlot {
                panel: "biliBiliConfigPanel"
                sourceComponent: BiliBiliConfigPanel {}
            }
            PanelSlot {
                panel: "jellyfinConfigPanel"
                sourceComponent: MediaServerConfigPanel {
                    connectorType: 4
                    viewModel: root.viewModel // qmllint disable unqualified
                }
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
            root.picker().pickFile(".xqv")
        }
    }

    // The pickers are made on the first pick (the linter's "unqualified" as for the panels).
    function picker(): FilePicker {
        pickerSlot.active = true
        return pickerSlot.item as FilePicker
    }
    Loader {
        id: pickerSlot
        active: false
        sourceComponent: FilePicker {
            onPicked: url => root.filePicked(url) // qmllint disable unqualified
            onCancelled: root.pendingPick = "" // qmllint disable unqualified
        }
    }
    function filePicked(url) {
        const kind = root.pendingPick
        root.pendingPick = ""
        if (kind === "folder") root.viewModel.createLocalConfigCommand.execute(url.toString())
        else if (kind === "package") root.viewModel.importConfigCommand.execute(url.toString())
    }
}
