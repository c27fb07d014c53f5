import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A horizontal row of cards for the pointer and the keyboard (CardRowView: one stop of Tab, Left and
// Right move between the cards, Enter opens one, the menu key opens its menu) with a left and a
// right button over its ends that page it by one view width. The buttons show while the row is
// wider than the view (and, with pointerGated, while the pointer is over it, and while `shown`); the
// left one works away from the start, the right one while cards lie beyond the view. A delegate stands `KitLayout.cardLift` lower than the view's top
// (`y: KitLayout.cardLift`), in the room a hovered card lifts into.
Item {
    id: root

    property var model: null
    property Component delegate: null
    property real cardWidth: 240
    property real cardHeight: 200
    property real spacing: Theme.spacing
    property bool pointerGated: true
    property bool shown: true
    readonly property alias view: list
    readonly property bool pointerInside: hover.hovered
    readonly property bool scrollable: list.contentWidth > list.width + 0.5

    // Moves the row to an offset (clamped) with the row's animation.
    function scrollTo(offset) {
        const max = Math.max(0, list.contentWidth - list.width)
        scroll.to = Math.min(max, Math.max(0, offset)) + list.originX
        scroll.restart()
    }
    function pageLeft() {
        const target = list.contentX - list.originX - list.width
        scrollTo(isNaN(target) || target <= 0 ? 0 : target)
    }
    function pageRight() { scrollTo(list.contentX - list.originX + list.width) }
    // Centres the card at the index in the view; the row's extent comes from the cards' pitch, as the
    // view may not have measured its content yet.
    function centerOn(index) {
        if (index < 0) return
        const pitch = root.cardWidth + root.spacing
        const max = Math.max(0, list.count * pitch - root.spacing - list.width)
        scroll.to = Math.min(max, Math.max(0, index * pitch - list.width * 0.5 + root.cardWidth / 2)) + list.originX
        scroll.restart()
    }

    implicitHeight: cardHeight
    HoverHandler { id: hover }

    CardRowView {
        id: list
        objectName: "rowList"
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        anchors.fill: parent
        // The lift's room above the cards (the delegates stand that much lower), the row that much
        // higher: a hovered card rises out of its place, and the row clips; at rest the cards stay
        // where they were.
        anchors.topMargin: -KitLayout.cardLift
        cellTop: KitLayout.cardLift
        spacing: root.spacing
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        model: root.model
        delegate: root.delegate
        // Every card exists, so the row's width is known and the selection scroll lands exactly.
        cacheBuffer: 100000
        // A key moved the mark while the row scrolled: the scroll ends where the mark shows.
        onCurrentIndexChanged: if (scroll.running) {
            scroll.stop()
            positionViewAtIndex(currentIndex, ListView.Contain)
        }

        NumberAnimation {
            id: scroll
            target: list
            property: "contentX"
            duration: Theme.fadeDuration
            easing.type: Easing.OutCubic
        }
        WheelHandler {
            acceptedDevices: PointerDevice.TouchPad
            orientation: Qt.Horizontal
            property: "contentX"
            onActiveChanged: if (!active) root.scrollTo(list.contentX - list.originX)
        }
    }
    RoundButton {
        objectName: "scrollLeftButton"
        // The arrows of the keyboard move the row's cards.
        focusPolicy: Qt.NoFocus
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.shown && root.scrollable && (!root.pointerGated || root.pointerInside)
        enabled: list.contentX - list.originX > 1
        Accessible.name: Strings.text("ScrollToLeft")
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        ToolTip.delay: 500
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronLeft"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: root.pageLeft()
    }
    RoundButton {
        objectName: "scrollRightButton"
        focusPolicy: Qt.NoFocus
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.shown && root.scrollable && (!root.pointerGated || root.pointerInside)
        enabled: list.contentWidth > list.contentX - list.originX + list.width + 0.5
        Accessible.name: Strings.text("ScrollToRight")
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        ToolTip.delay: 500
        background: Rectangle { radius: height / 2; color: Theme.surfaceRaised; border.color: Theme.stroke }
        contentItem: KitIcon { name: "ChevronRight"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
        onClicked: root.pageRight()
    }
}
