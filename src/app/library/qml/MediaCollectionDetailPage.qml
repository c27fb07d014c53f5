import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit

// The page of a library view, folder or box set: its sub-views as toggle buttons (a folder or box
// set has none), the current list's sort menu and the list.
Item {
    id: page
    objectName: "MediaCollectionDetailPage"

    property var viewModel: ViewModels.get("MediaCollectionDetailPageViewModel")

    function setParameter(parameter) { if (viewModel && parameter) viewModel.initializeCommand.execute(parameter) }
    function refresh(force) { if (viewModel) viewModel.refreshCommand.execute() }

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
            title: page.viewModel ? page.viewModel.name : ""
            filters: page.viewModel ? page.viewModel.currentFilters : []
            refreshEnabled: page.viewModel !== null && !page.viewModel.isIncrementalLoading
            onRefresh: page.refresh(true)
        }
        Flow {
            objectName: "subViews"
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            visible: page.viewModel !== null && page.viewModel.subViews.length > 0
            Repeater {
                model: page.viewModel ? page.viewModel.subViews : []
                delegate: ChoiceButton {
                    required property var modelData
                    objectName: "subView_" + modelData.name
                    text: modelData.name
                    selected: modelData.isSelected
                    onClicked: modelData.activeCommand.execute()
                }
            }
        }
        ItemGrid {
            id: grid
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: page.viewModel ? page.viewModel.currentItems : null
            genreCards: page.viewModel !== null && page.viewModel.isGenreList
            isLoading: page.viewModel !== null && page.viewModel.isLoading
            isIncrementalLoading: page.viewModel !== null && page.viewModel.isIncrementalLoading
            isNoItems: page.viewModel !== null && page.viewModel.isNoItems
            onLoadMore: page.viewModel.loadItemsCommand.execute()
        }
    }
}
