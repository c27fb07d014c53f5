import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The recently played files of a local folder: the header above the entries.
// Every visit runs the view model's initialisation.
Item {
    id: page
    objectName: "RecentLocalPage"

    property var viewModel: ViewModels.get("LocalRecentPageViewModel")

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
            hasLayout: true
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            MediaListBody {
                objectName: "body"
                anchors.fill: parent
                viewModel: page.viewModel
                isLocal: true
                emptyTitle: Strings.text("NoHistory")
                emptyDescription: Strings.text("NoHistoryDescription")
                emptyEmoji: "\u{1F552}"
            }
        }
    }
}
