import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library

// The page of a library view, folder or box set: its header, then one section per sub-view (movies and
// series with their marks menu, folders, playlists, genres and tags, episodes), only the current one
// shown and each keeping its place, or in folder mode the folder's items.
Item {
    id: page
    objectName: "MediaCollectionDetailPage"

    property MediaCollectionPageViewModel viewModel: ViewModels.get("MediaCollectionDetailPageViewModel") as MediaCollectionPageViewModel

    function setParameter(parameter) { if (viewModel && parameter) viewModel.initializeCommand.execute(parameter) }
    function refresh(force) { if (viewModel) viewModel.refreshCommand.execute() }
    // The page's focus goes to the grid of the section shown, also to one shown once its list came.
    onActiveFocusChanged: if (activeFocus) focusShownSection()
    function focusShownSection() {
        for (let i = 0; i < sections.children.length; ++i) {
            const section = sections.children[i]
            if (section.visible && section.objectName.startsWith("section_")) return section.forceActiveFocus()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        CollectionHeader {
            Layout.fillWidth: true
            viewModel: page.viewModel
        }
        Item {
            id: sections
            Layout.fillWidth: true
            Layout.fillHeight: true

            CollectionSection {
                objectName: "section_Items"
                viewModel: page.viewModel
                shown: page.viewModel !== null && page.viewModel.isInFolder
                model: page.viewModel ? page.viewModel.folderItems : null
            }
            // No list to show (while the server is asked, or when it could not be or named none): the
            // page's loading, empty or failed state, whose retry asks again.
            CollectionSection {
                objectName: "section_None"
                viewModel: page.viewModel
                shown: page.viewModel !== null && !page.viewModel.isInFolder && page.viewModel.subViews.length === 0
            }
            Repeater {
                model: page.viewModel ? page.viewModel.subViews : []
                delegate: CollectionSection {
                    required property var modelData
                    readonly property CollectionSubViewViewModel subView: modelData as CollectionSubViewViewModel
                    objectName: "section_" + subView.kind
                    viewModel: page.viewModel // qmllint disable unqualified
                    shown: subView.isSelected
                    model: subView.items
                    cards: subView.kind === "Genres" || subView.kind === "Tags" ? "genre"
                           : subView.kind === "Episodes" ? "episode" : "product"
                    onShownChanged: if (shown && Window.activeFocusItem === page) page.focusShownSection() // qmllint disable unqualified
                }
            }
        }
    }
}
