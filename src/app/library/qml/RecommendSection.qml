import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library

// The suggestions at the top of the home page: a carousel that turns every six seconds while the
// pointer is away, with pips, and on wide pages three more suggestions beside it.
Item {
    id: root

    property MediaHomePageViewModel viewModel: null
    property bool wide: true
    readonly property int count: carousel.count

    function select(index) {
        if (count === 0) return
        carousel.currentIndex = (index + count) % count
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        Item {
            id: primary
            Layout.fillWidth: true
            Layout.preferredWidth: root.width * 0.66
            Layout.fillHeight: true

            HoverHandler { id: hover }
            WheelHandler {
                onWheel: (event) => root.select(carousel.currentIndex + (event.angleDelta.y > 0 ? -1 : 1))
            }

            ListView {
                id: carousel
                objectName: "carousel"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: width
                highlightMoveDuration: 400
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: root.viewModel ? root.viewModel.primaryProducts : null
                onCurrentIndexChanged: turn.restart()
                onWidthChanged: positionViewAtIndex(currentIndex, ListView.Beginning)
                delegate: Item {
                    id: slide
                    required property var item
                    width: carousel.width // qmllint disable unqualified
                    height: carousel.height // qmllint disable unqualified
                    RecommendCard {
                        anchors.fill: parent
                        item: slide.item
                    }
                }
            }
            Timer {
                id: turn
                objectName: "turnTimer"
                interval: 6000
                running: root.visible && !hover.hovered && root.count > 1
                repeat: true
                onTriggered: root.select(carousel.currentIndex + 1)
            }
            PageIndicator {
                objectName: "pager"
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: Theme.spacing
                count: root.count
                currentIndex: carousel.currentIndex
                interactive: true
                onCurrentIndexChanged: if (currentIndex !== carousel.currentIndex) root.select(currentIndex)
            }
        }

        ColumnLayout {
            objectName: "secondary"
            visible: root.wide && root.viewModel !== null && root.viewModel.secondaryTopItem !== null
            Layout.preferredWidth: root.width * 0.34
            Layout.maximumWidth: root.width * 0.34
            Layout.fillHeight: true
            spacing: Theme.spacing

            RecommendCard {
                objectName: "topItem"
                Layout.fillWidth: true
                Layout.fillHeight: true
                compact: true
                item: root.viewModel ? root.viewModel.secondaryTopItem : null
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Theme.spacing
                RecommendCard {
                    objectName: "leftItem"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    compact: true
                    item: root.viewModel ? root.viewModel.secondaryLeftItem : null
                }
                RecommendCard {
                    objectName: "rightItem"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    compact: true
                    item: root.viewModel ? root.viewModel.secondaryRightItem : null
                }
            }
        }
    }
}
