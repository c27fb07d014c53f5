import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The results of a search of the open server: the keyword, the two partitions (movies and series,
// episodes) as toggle buttons, and the current partition's cards.
Item {
    id: page
    objectName: "MediaSearchPage"

    property var viewModel: ViewModels.get("EmbySearchPageViewModel")

    function setParameter(parameter) {
        if (viewModel && typeof parameter === "string") viewModel.initializeCommand.execute(parameter)
    }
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
            title: page.viewModel ? page.viewModel.keyword : ""
            refreshEnabled: page.viewModel !== null && !page.viewModel.isLoading
            onRefresh: page.refresh(true)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            ChoiceButton {
                objectName: "productPartition"
                text: Strings.text("Movie") + " / " + Strings.text("Series")
                enabled: page.viewModel !== null && page.viewModel.isProductAvailable
                selected: page.viewModel !== null && page.viewModel.isProductPartition
                onClicked: page.viewModel.changePartitionCommand.execute(1)
            }
            ChoiceButton {
                objectName: "episodePartition"
                text: Strings.text("Episodes")
                enabled: page.viewModel !== null && page.viewModel.isEpisodeAvailable
                selected: page.viewModel !== null && page.viewModel.isEpisodePartition
                onClicked: page.viewModel.changePartitionCommand.execute(2)
            }
            Item { Layout.fillWidth: true }
        }
        ItemGrid {
            id: grid
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: page.viewModel ? (page.viewModel.isEpisodePartition ? page.viewModel.episodes : page.viewModel.products) : null
            isLoading: page.viewModel !== null && page.viewModel.isLoading
            isIncrementalLoading: page.viewModel !== null && page.viewModel.isIncrementalLoading
            isNoItems: page.viewModel !== null && page.viewModel.isNoItems
            onLoadMore: page.viewModel.loadItemsCommand.execute()
        }
    }
}
