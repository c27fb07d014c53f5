import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// Items like this one in a row of product cards; the row goes back to its start whenever the page
// starts or ends a load. When they did not load, a sentence with a retry stands instead.
MediaProductControlBase {
    id: root

    implicitHeight: column.implicitHeight
    readonly property bool failed: !!root.viewModel && !!root.viewModel.isSimilarFailed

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
        // The items did not load: a sentence and a retry instead of the row.
        RowLayout {
            objectName: "similarFailure"
            Layout.fillWidth: true
            visible: root.failed
            spacing: Theme.spacing
            Label {
                textFormat: Text.PlainText
                objectName: "similarFailureText"
                Layout.fillWidth: true
                text: Strings.text("SimilarLoadFailed")
                font: Theme.bodyFont
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
            ThemeButton {
                objectName: "similarRetry"
                text: Strings.text("Retry")
                onClicked: root.viewModel.retrySimilarCommand.execute()
            }
        }
        DetailRow {
            id: row
            objectName: "similarRow"
            visible: !root.failed
            Layout.fillWidth: true
            pointerGated: false
            cardWidth: 160
            cardHeight: (160 - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
            model: root.viewModel ? root.viewModel.similars : null
            delegate: Item {
                id: cell
                required property var item
                y: KitLayout.cardLift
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
