import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit

// A paged grid of server items (LibraryListPageViewModel of the page key) under its header. Main pages
// initialise on every visit, overlay pages when they get their subject.
Item {
    id: page

    property string pageKey
    property bool isOverlay: false
    property string title
    property var viewModel: ViewModels.get(pageKey + "ViewModel")

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    function setParameter(parameter) {
        if (!viewModel || parameter === undefined || parameter === null) return
        viewModel.inject(parameter)
        viewModel.initializeCommand.execute()
    }
    function refresh(force) { if (viewModel) viewModel.refreshCommand.execute() }

    Component.onCompleted: if (!isOverlay) initialize()
    // The page's focus goes to its grid, which scrolls by the keys.
    onActiveFocusChanged: if (activeFocus) grid.forceActiveFocus()

    Connections {
        target: page.viewModel
        function onItemsUpdated() { grid.itemsUpdated() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        PageHeader {
            Layout.fillWidth: true
            title: page.isOverlay && page.viewModel ? page.viewModel.name : page.title
            filters: page.viewModel ? page.viewModel.filters : []
            refreshEnabled: page.viewModel !== null && !page.viewModel.isIncrementalLoading
            toolsVisible: page.viewModel !== null && !page.viewModel.isLoading
            onRefresh: page.refresh(true)
        }
        ItemGrid {
            id: grid
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: page.viewModel ? page.viewModel.items : null
            isLoading: page.viewModel !== null && page.viewModel.isLoading
            isIncrementalLoading: page.viewModel !== null && page.viewModel.isIncrementalLoading
            isNoItems: page.viewModel !== null && page.viewModel.isNoItems
            isFailed: page.viewModel !== null && page.viewModel.isFailed
            onRetry: page.refresh(true)
            canLoadMore: page.viewModel !== null && page.viewModel.loadsMore
            onLoadMore: page.viewModel.loadItemsCommand.execute()
        }
    }
}
