import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The results of a search of the open server: the header with the keyword and the partitions, then
// the current partition's cards (movies and series, or episodes), each list keeping its place.
Item {
    id: page
    // The page's focus goes to the grid shown, which scrolls by the keys.
    onActiveFocusChanged: if (activeFocus) (products.visible ? products : episodes).forceActiveFocus()
    objectName: "MediaSearchPage"

    property MediaSearchPageViewModel viewModel: ViewModels.get("EmbySearchPageViewModel") as MediaSearchPageViewModel

    function setParameter(parameter) {
        if (viewModel && typeof parameter === "string") viewModel.initializeCommand.execute(parameter)
    }
    function refresh(force) { if (viewModel) viewModel.refreshCommand.execute() }

    Connections {
        target: page.viewModel
        function onItemsUpdated() { (page.viewModel.isEpisodePartition ? episodes : products).itemsUpdated() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        SearchHeader {
            Layout.fillWidth: true
            viewModel: page.viewModel
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ItemGrid {
                id: products
                objectName: "productResults"
                anchors.fill: parent
                readonly property bool shown: page.viewModel !== null && !page.viewModel.isEpisodePartition
                visible: shown
                model: page.viewModel ? page.viewModel.products : null
                isLoading: shown && page.viewModel.isLoading
                isIncrementalLoading: shown && page.viewModel.isIncrementalLoading
                isNoItems: shown && page.viewModel.isNoItems
                isFailed: shown && page.viewModel.isFailed
                emptyTitle: Strings.text("SearchNoMatches")
                emptyDescription: Strings.text("SearchNoMatchesDescription")
                onLoadMore: page.viewModel.loadItemsCommand.execute()
                onRetry: page.viewModel.refreshCommand.execute()
            }
            ItemGrid {
                id: episodes
                objectName: "episodeResults"
                anchors.fill: parent
                readonly property bool shown: page.viewModel !== null && page.viewModel.isEpisodePartition
                visible: shown
                cards: "episode"
                model: page.viewModel ? page.viewModel.episodes : null
                isLoading: shown && page.viewModel.isLoading
                isIncrementalLoading: shown && page.viewModel.isIncrementalLoading
                isNoItems: shown && page.viewModel.isNoItems
                isFailed: shown && page.viewModel.isFailed
                emptyTitle: Strings.text("SearchNoMatches")
                emptyDescription: Strings.text("SearchNoMatchesDescription")
                onLoadMore: page.viewModel.loadItemsCommand.execute()
                onRetry: page.viewModel.refreshCommand.execute()
            }
        }
    }
}
