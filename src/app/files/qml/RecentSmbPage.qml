import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The recently played files of a SMB share: the header above the entries.
// Every visit runs the view model's initialisation.
Item {
    id: page
    objectName: "RecentSmbPage"

    property var viewModel: ViewModels.get("SmbRecentPageViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    Component.onCompleted: initialize()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingLarge

        MediaListHeader {
            objectName: "header"
            Layout.fillWidth: true
            viewModel: page.viewModel
            title: Strings.text("RecentPlay")
            hasLayout: false
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            MediaListBody {
                objectName: "body"
                anchors.fill: parent
                visible: !(page.viewModel !== null && page.viewModel.isConnectFailed)
                viewModel: page.viewModel
                isLocal: false
                emptyTitle: Strings.text("NoHistory")
                emptyDescription: Strings.text("NoHistoryDescription")
                emptyEmoji: "\u{1F552}"
            }
            FilesFailureHolder {
                objectName: "connectFailedHolder"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
                visible: page.viewModel !== null && page.viewModel.isConnectFailed && !page.viewModel.isLoading
                emoji: "\u{1F50C}"
                title: Strings.text("SmbConnectFailed")
                description: page.viewModel ? page.viewModel.connectFailureText : ""
                onRetry: page.viewModel.initializeCommand.execute()
            }
        }
    }
}
