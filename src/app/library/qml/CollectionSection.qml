import QtQuick
import RarezoRurozo.Library

// One list of a collection page: a grid of its cards, shown while its list is the current one, with
// the page's loading and empty states and its paging.
ItemGrid {
    id: root

    property MediaCollectionPageViewModel viewModel: null
    property bool shown: false

    anchors.fill: parent
    visible: shown
    isLoading: shown && viewModel !== null && viewModel.isLoading
    isIncrementalLoading: shown && viewModel !== null && viewModel.isIncrementalLoading
    isNoItems: shown && viewModel !== null && viewModel.isNoItems
    isFailed: shown && viewModel !== null && viewModel.isFailed
    onRetry: viewModel.refreshCommand.execute()
    onLoadMore: if (shown) viewModel.loadItemsCommand.execute()

    Connections {
        target: root.viewModel
        function onItemsUpdated() { if (root.shown) root.itemsUpdated() }
    }
}
