import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// The AI services: one tab per kind, its providers on the left and the chosen one's editor on the
// right. Opening a tab fills its list; closing the dialog stores every kind that was opened.
AppDialog {
    id: root
    objectName: "aiServicesDialog"

    property AISettingsPageViewModel viewModel: null
    property int kind: 0
    property int selected: 0
    readonly property var services: !viewModel ? []
        : kind === 0 ? viewModel.chatServices : kind === 1 ? viewModel.audioServices
        : kind === 2 ? viewModel.translateServices : viewModel.drawServices

    function openKind(k) {
        kind = k
        selected = 0
        if (viewModel) viewModel.openKind(k)
    }

    title: Strings.text("AIServices")
    padding: Theme.spacingLarge
    implicitWidth: 1100
    height: parent ? Math.min(820, parent.height - 2 * Theme.spacingLarge) : 600
    onAboutToShow: {
        if (!viewModel) viewModel = ViewModels.get("AISettingsPageViewModel") as AISettingsPageViewModel
        openKind(tabs.currentIndex)
    }
    onClosed: if (viewModel) viewModel.saveCommand.execute()
    // Its own surface, whatever the controls' style.
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.cornerRadius
        border.color: Theme.stroke
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        TabBar {
            id: tabs
            objectName: "kindTabs"
            Layout.fillWidth: true
            onCurrentIndexChanged: root.openKind(currentIndex)
            TabButton { text: Strings.text("AIChat") }
            TabButton { text: Strings.text("AIAudio") }
            TabButton { text: Strings.text("AITranslate") }
            TabButton { text: Strings.text("AIDraw") }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.spacing

            ListView {
                id: providers
                objectName: "providerList"
                Layout.preferredWidth: Math.max(150, Math.min(220, root.width * 0.28))
                Layout.fillHeight: true
                clip: true
                model: root.services
                currentIndex: root.selected
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: row
                    required property AIServiceItemViewModel modelData
                    required property int index
                    // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property AIServicesDialog dialog: root // qmllint disable unqualified
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem
                    hoverEnabled: true
                    onClicked: row.dialog.selected = row.index
                    background: Rectangle {
                        radius: Theme.cornerRadiusSmall
                        color: row.highlighted ? Theme.surfaceHover : row.hovered ? Theme.surface : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacing
                        AILogo { provider: row.modelData.providerName; isAvatar: true; avatarPadding: 3; avatarSize: 28 }
                        Label {
                            textFormat: Text.PlainText
                            text: row.modelData.name
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        KitIcon {
                            visible: row.modelData.isCompleted
                            name: "Checkmark"
                            color: Theme.success
                            size: 14
                        }
                    }
                }
            }

            ScrollView {
                id: editorScroll
                objectName: "editorScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                Loader {
                    objectName: "editorLoader"
                    width: editorScroll.availableWidth
                    active: root.selected < root.services.length
                    sourceComponent: ServiceEditor {
                        objectName: "serviceEditor"
                        width: editorScroll.availableWidth - Theme.spacing // qmllint disable unqualified
                        service: root.services[root.selected] as AIServiceItemViewModel // qmllint disable unqualified
                    }
                }
            }
        }
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        Button {
            objectName: "closeButton"
            text: Strings.text("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
