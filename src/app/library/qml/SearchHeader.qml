import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library
import RarezoRurozo.Common

// The header of a search: the keyword, the two partitions (movies and series, episodes) as cards,
// checked by the partition shown and hidden when the server has no matches of theirs, and the refresh
// button, which waits while the search loads.
RowLayout {
    id: root

    property MediaSearchPageViewModel viewModel: null

    spacing: Theme.spacing

    component PartitionCard: AppToggleCard {
        id: card
        property string glyph
        property string label
        property int partition
        property MediaSearchPageViewModel viewModel: null
        padding: Theme.spacing
        leftPadding: Theme.spacingLarge
        rightPadding: Theme.spacingLarge
        radius: Theme.cornerRadiusSmall
        onClicked: if (viewModel) viewModel.changePartitionCommand.execute(partition)
        Accessible.name: label
        contentItem: Row {
            spacing: Theme.spacing
            KitIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: card.glyph // qmllint disable unqualified
                size: 16
                color: card.checked ? Theme.accentInk : Theme.textPrimary // qmllint disable unqualified
            }
            Label {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: card.label // qmllint disable unqualified
                font: Theme.bodyFont
                color: Theme.textPrimary
            }
        }
    }

    Label {
        textFormat: Text.PlainText
        objectName: "title"
        Layout.fillWidth: true
        Layout.minimumWidth: 80
        text: root.viewModel ? root.viewModel.keyword : ""
        font: Theme.subtitleFont
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
    PartitionCard {
        objectName: "productPartition"
        viewModel: root.viewModel
        partition: 1
        glyph: "MoviesAndTv"
        label: Strings.text("Movie") + " / " + Strings.text("Series")
        checked: root.viewModel !== null && root.viewModel.isProductPartition
        visible: root.viewModel !== null && root.viewModel.isProductAvailable
    }
    PartitionCard {
        objectName: "episodePartition"
        viewModel: root.viewModel
        partition: 2
        glyph: "FilmstripPlay"
        label: Strings.text("Episodes")
        checked: root.viewModel !== null && root.viewModel.isEpisodePartition
        visible: root.viewModel !== null && root.viewModel.isEpisodeAvailable
    }
    ToolButton {
        objectName: "refreshButton"
        enabled: root.viewModel !== null && !root.viewModel.isLoading
        onClicked: root.viewModel.refreshCommand.execute()
        Accessible.name: Strings.text("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: Strings.text("Refresh")
        ToolTip.delay: 500
        contentItem: KitIcon {
            name: "Refresh"
            size: 16
            color: parent.enabled ? Theme.textPrimary : Theme.textDisabled
        }
    }
}
