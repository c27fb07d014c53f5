import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.App

// The files page of an SMB server: the path bar above the server's shares, or the current folder's
// subfolders and media files; a placeholder replaces the list when the server cannot be reached.
Item {
    id: page
    objectName: "SmbFilesPage"

    property var viewModel: ViewModels.get("SmbFilesPageViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    Component.onCompleted: initialize()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing
        visible: page.viewModel !== null && !page.viewModel.isConnectFailed

        FilesPathBar {
            objectName: "pathBar"
            Layout.fillWidth: true
            segments: page.viewModel ? page.viewModel.segments : []
            enabled: page.viewModel !== null && !page.viewModel.isLoading
            onSegmentClicked: (data) => Qt.callLater(() => page.viewModel.loadPathCommand.execute(data))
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

    EmptyHolder {
        objectName: "connectFailedHolder"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.viewModel !== null && page.viewModel.isConnectFailed
        emoji: "\u{1F50C}"
        title: Strings.text("SmbConnectFailed")
    }
}
