import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// Items like this one in a row of product cards; the row goes back to its start whenever the page
// starts or ends a load.
MediaProductControlBase {
    id: root

    implicitHeight: column.implicitHeight

    Connections {
        target: root.viewModel
        ignoreUnknownSignals: true
        function onIsLoadingChanged() { row.scrollTo(0) }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        DetailSectionTitle {
            Layout.fillWidth: true
            text: Strings.text("MoreSimilar")
        }
        DetailRow {
            id: row
            objectName: "similarRow"
            Layout.fillWidth: true
            pointerGated: false
            cardWidth: 160
            cardHeight: (160 - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
            model: root.viewModel ? root.viewModel.similars : null
            delegate: Item {
                id: cell
                required property var item
                width: 160
                height: (160 - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
                ProductCard {
                    anchors.fill: parent
                    item: cell.item
                }
            }
        }
    }
}
