import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The files page of a WebDAV server: the path bar and a refresh button above the current folder's
// subfolders and media files, or the reason it could not be listed and a retry.
Item {
    id: page
    objectName: "WebDavFilesPage"

    property var viewModel: ViewModels.get("WebDavFilesPageViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    Component.onCompleted: initialize()

    FolderUpShortcut {
        viewModel: page.viewModel
        active: page.visible
    }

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
            FilesRefreshButton {
                objectName: "refresh"
                command: page.viewModel ? page.viewModel.refreshCommand : null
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
                ScrollBar.vertical: ScrollBar { id: listBar }
                delegate: StorageItemRow {
                    required property var modelData
                    width: ListView.view.width - listBar.width - Theme.spacingSmall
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
            FilesFailureHolder {
                objectName: "failureHolder"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
                visible: page.viewModel !== null && page.viewModel.isLoadFailed && !page.viewModel.isLoading
                description: page.viewModel ? page.viewModel.failureText : ""
                onRetry: page.viewModel.refreshCommand.execute()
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
