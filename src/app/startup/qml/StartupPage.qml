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
            // As Escape: a form holding what was typed asks first.
            onBackRequested: root.viewModel.leavePanel()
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

            // Each kind's panel is made the first time it is shown, and kept: its file compiles only
            // then, so that the page's first frame waits for none of them. It is made hidden and then
            // shown, so that its own reaction to being shown runs the first time too. Qt 6.4's linter
            // calls the page's id inside these components unqualified, though it works.
            component PanelSlot: Loader {
                required property string panel
                // The panel's file, beside this one, and what it is made with.
                required property string file
                property var initialProperties: ({})
                readonly property StartupPageViewModel pageViewModel: root.viewModel // qmllint disable unqualified
                readonly property bool shown: pageViewModel !== null && pageViewModel.shownPanel === panel
                property bool made: false
                objectName: panel
                anchors.fill: parent
                visible: shown && status === Loader.Ready
                active: shown || made
                function make() { if (active && !made && status === Loader.Null) setSource(Qt.resolvedUrl(file), initialProperties) }
                onActiveChanged: make()
                // A page made while its view model shows a panel (a second window of the page) makes it at once.
                Component.onCompleted: make()
                onLoaded: made = true
            }
            PanelSlot {
                panel: "webDavConfigPanel"
                file: "WebDavConfigPanel.qml"
                initialProperties: ({ viewModel: root.viewModel })
            }
            PanelSlot {
                panel: "smbConfigPanel"
                file: "SmbConfigPanel.qml"
                initialProperties: ({ viewModel: root.viewModel })
            }
            PanelSlot {
                panel: "embyConfigPanel"
                file: "MediaServerConfigPanel.qml"
                initialProperties: ({ connectorType: 3, viewModel: root.viewModel })
            }
            PanelSlot {
                panel: "oneOneFiveConfigPanel"
                file: "OneOneFiveConfigPanel.qml"
            }
            PanelSlot {
                panel: "biliBiliConfigPanel"
                file: "BiliBiliConfigPanel.qml"
            }
            PanelSlot {
                panel: "jellyfinConfigPanel"
                file: "MediaServerConfigPanel.qml"
                initialProperties: ({ connectorType: 4, viewModel: root.viewModel })
            }
        }
    }

    // Back to the list; a form holding what was typed asks first.
    Keys.onEscapePressed: if (viewModel && !viewModel.isMainVisible) viewModel.leavePanel()

    AppDialog {
        id: importDialog
        objectName: "importDialog"
        title: Strings.text("ImportConfig")
        width: Math.min(420, root.width - 2 * Theme.spacingXLarge)
        Label {
            textFormat: Text.PlainText
            width: parent.width
            text: Strings.text("ImportConfigWarning")
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
        // Opens with the keyboard on Cancel, marked.
        initialFocus: importCancel
        footer: DialogButtonBox {
            background: Item {}
            ThemeButton {
                objectName: "importConfirm"
                text: Strings.text("Confirm")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
            ThemeButton {
                id: importCancel
                objectName: "importCancel"
                text: Strings.text("Cancel")
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
        }
        onAccepted: {
            root.pendingPick = "package"
            root.picker().pickFile(".xqv")
        }
    }

    // The pickers are made on the first pick, and their files compile only then: the page names
    // no type of theirs (the kit's FilePicker).
    function picker() {
        if (!pickerSlot.item) pickerSlot.setSource("qrc:/qt/qml/RarezoRurozo/Kit/FilePicker.qml")
        return pickerSlot.item
    }
    Loader {
        id: pickerSlot
        // The linter knows the item as a QObject only.
        onLoaded: {
            item.picked.connect(url => root.filePicked(url)) // qmllint disable type
            item.cancelled.connect(() => root.pendingPick = "") // qmllint disable type
        }
    }
    function filePicked(url) {
        const kind = root.pendingPick
        root.pendingPick = ""
        if (kind === "folder") root.viewModel.createLocalConfigCommand.execute(url.toString())
        else if (kind === "package") root.viewModel.importConfigCommand.execute(url.toString())
    }
}
