import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Library

// The additional parts of a video in one horizontal row, one stop of Tab (CardRowView). While the
// pointer is over a row wider than the view, buttons at both ends page it by one view width.
Item {
    id: root

    property var model: null
    // The buttons follow the pointer and the row's width, not each scroll step.
    property bool pointerInside: hover.hovered
    readonly property bool scrollable: row.contentWidth > row.width

    implicitHeight: 220 * 9 / 16 + 64

    HoverHandler { id: hover }

    function scrollTo(x) {
        scroll.to = x
        scroll.restart()
    }

    CardRowView {
        id: row
        objectName: "partsRow"
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        // The lift's room above the cards (they stand that much lower), the row's top that much
        // higher and its foot where it was: a hovered card rises out of its place, and the row clips;
        // at rest the cards stay where they were.
        anchors.verticalCenterOffset: -KitLayout.cardLift / 2
        height: Math.min(parent.height, root.implicitHeight) + KitLayout.cardLift
        cellTop: KitLayout.cardLift
        clip: true
        spacing: Theme.spacing
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        // A key moved the mark while the row scrolled: the scroll ends where the mark shows.
        onCurrentIndexChanged: if (scroll.running) {
            scroll.stop()
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
        // Only the buttons animate: the keys move the row at once, so that the card moved to is in view.
        NumberAnimation {
            id: scroll
            target: row
            property: "contentX"
            duration: Theme.fadeDuration
        }
        // The card in a cell: the row's keyboard stays on the cell, with the row's one ring.
        delegate: Item {
            id: cell
            required property var modelData
            y: KitLayout.cardLift
            width: 220
            height: row.height - KitLayout.cardLift // qmllint disable unqualified
            AdditionalPartCard {
                anchors.fill: parent
                part: cell.modelData as AdditionalPartViewModel
            }
        }
    }
    RoundButton {
        objectName: "scrollLeft"
        // The arrows of the keyboard move the row's cards.
        focusPolicy: Qt.NoFocus
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable && root.pointerInside
        enabled: row.contentX > 1
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronLeft"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: root.scrollTo(Math.max(0, row.contentX - row.width))
    }
    RoundButton {
        objectName: "scrollRight"
        focusPolicy: Qt.NoFocus
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable && root.pointerInside
        enabled: row.contentWidth > row.contentX + row.width
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronRight"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: root.scrollTo(Math.min(row.contentWidth - row.width, row.contentX + row.width))
    }
}
