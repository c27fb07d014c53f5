import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The media library of a local folder: the header above the entries.
// Every visit runs the view model's initialisation.
Item {
    id: page
    objectName: "MediaLocalPage"

    property var viewModel: ViewModels.get("LocalMediaPageViewModel")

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
            title: Strings.text("Favorites")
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
                emptyTitle: Strings.text("NoMediaInLibrary")
                emptyDescription: Strings.text("NoMediaInLibraryDescription")
                emptyEmoji: "\u{1F4DA}"
            }
        }
    }
}
