import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Library

// The additional parts of a video in one horizontal row. While the pointer is over a row wider than
// the view, buttons at both ends page it by one view width.
Item {
    id: root

    property var model: null
    // The buttons follow the pointer and the row's width, not each scroll step.
    property bool pointerInside: hover.hovered
    readonly property bool scrollable: row.contentWidth > row.width

    implicitHeight: 220 * 9 / 16 + 64

    HoverHandler { id: hover }

    ListView {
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
        orientation: ListView.Horizontal
        clip: true
        spacing: Theme.spacing
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        Behavior on contentX { NumberAnimation { duration: Theme.fadeDuration } }
        delegate: AdditionalPartCard {
            required property var modelData
            y: KitLayout.cardLift
            width: 220
            height: row.height - KitLayout.cardLift // qmllint disable unqualified
            part: modelData as AdditionalPartViewModel
        }
    }
    RoundButton {
        objectName: "scrollLeft"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable && root.pointerInside
        enabled: row.contentX > 1
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronLeft"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: row.contentX = Math.max(0, row.contentX - row.width)
    }
    RoundButton {
        objectName: "scrollRight"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable && root.pointerInside
        enabled: row.contentWidth > row.contentX + row.width
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronRight"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: row.contentX = Math.min(row.contentWidth - row.width, row.contentX + row.width)
    }
}
