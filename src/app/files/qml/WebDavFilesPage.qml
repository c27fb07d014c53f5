import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.App

// The files page of a WebDAV server: the path bar and a refresh button above the current folder's
// subfolders and media files.
Item {
    id: page
    objectName: "WebDavFilesPage"

    property var viewModel: ViewModels.get("WebDavFilesPageViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    Component.onCompleted: initialize()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            FilesPathBar {
                objectName: "pathBar"
                Layout.fillWidth: true
                segments: page.viewModel ? page.viewModel.segments : []
                enabled: page.viewModel !== null && !page.viewModel.isLoading
                onSegmentClicked: (data) => Qt.callLater(() => page.viewModel.loadPathCommand.execute(data))
            }
            ToolButton {
                id: refreshButton
                objectName: "refresh"
                enabled: page.viewModel !== null && page.viewModel.refreshCommand.canExecute
                onClicked: page.viewModel.refreshCommand.execute()
                Accessible.name: Strings.text("Refresh")
                ToolTip.visible: hovered
                ToolTip.text: Strings.text("Refresh")
                ToolTip.delay: 500
                contentItem: KitIcon {
                    name: "Refresh"
                    size: 16
                    color: refreshButton.enabled ? Theme.textPrimary : Theme.textDisabled
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "list"
                anchors.fill: parent
                clip: true
                spacing: Theme.spacingSmall
                model: page.viewModel ? page.viewModel.items : []
                cacheBuffer: 400
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: StorageItemRow {
                    required property var modelData
                    width: ListView.view.width - Theme.spacing
                    item: modelData
                }
            }
            EmptyHolder {
                objectName: "emptyHolder"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
                visible: page.viewModel !== null && page.viewModel.isItemsEmpty && !page.viewModel.isLoading
                emoji: "\u{1F4C2}"
                title: Strings.text("FolderEmpty")
                description: Strings.text("FolderEmptyDescription")
            }
            LoadingWidget {
                objectName: "loading"
                anchors.centerIn: parent
                visible: page.viewModel !== null && page.viewModel.isLoading
                text: Strings.text("Loading")
            }
        }
    }
}
