import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The recently played files of the configuration open: the header above the entries, or, when an SMB server
// cannot be reached or refuses the sign-in, the reason and a retry. Every visit runs the view
// model's initialisation.
Item {
    id: page
    objectName: "RecentPage"

    property var viewModel: ViewModels.get("RecentPageViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    Component.onCompleted: initialize()
    // The page's focus goes to its grid or list.
    onActiveFocusChanged: if (activeFocus) body.takeFocus()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingLarge

        MediaListHeader {
            objectName: "header"
            Layout.fillWidth: true
            viewModel: page.viewModel
            title: Strings.text("RecentPlay")
            hasLayout: page.viewModel !== null && page.viewModel.hasLayout
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            MediaListBody {
                id: body
                objectName: "body"
                anchors.fill: parent
                visible: !(page.viewModel !== null && page.viewModel.isConnectFailed)
                viewModel: page.viewModel
                isLocal: page.viewModel !== null && page.viewModel.isLocal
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
