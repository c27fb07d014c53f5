import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The files page of an SMB server: the path bar and a refresh button above the server's shares, or
// the current folder's subfolders and media files. When the server cannot be reached or refuses the
// sign-in, the reason and a retry replace the page; a share or folder that cannot be listed shows
// the reason in place of the list.
Item {
    id: page
    objectName: "SmbFilesPage"

    property var viewModel: ViewModels.get("SmbFilesPageViewModel")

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
        visible: page.viewModel !== null && !page.viewModel.isConnectFailed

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

    FilesFailureHolder {
        objectName: "connectFailedHolder"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.viewModel !== null && page.viewModel.isConnectFailed
        emoji: "\u{1F50C}"
        title: Strings.text("SmbConnectFailed")
        description: page.viewModel ? page.viewModel.failureText : ""
        onRetry: page.viewModel.refreshCommand.execute()
    }
}
