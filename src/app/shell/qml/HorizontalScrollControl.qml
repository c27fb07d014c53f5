import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A horizontal shelf: touch and pen pan it; a mouse scrolls it with the buttons shown on hover.
Item {
    id: root

    default property alias element: view.flickableData
    readonly property alias view: view
    property real step: width * 0.8

    implicitHeight: view.contentHeight

    Flickable {
        id: view
        objectName: "ScrollViewer"
        anchors.fill: parent
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        // Only touch drags pan; the mouse wheel and drags do not.
        interactive: false
        Behavior on contentX { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    }

    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        xAxis.enabled: true
        yAxis.enabled: false
        property real startX: 0
        onActiveChanged: if (active) startX = view.contentX
        onTranslationChanged: view.contentX = Math.max(0, Math.min(view.contentWidth - view.width, startX - translation.x))
    }

    HoverHandler { id: hover }

    RoundButton {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: hover.hovered && view.contentX > 0
        Accessible.name: Strings.text("ScrollToLeft")
        contentItem: KitIcon { name: "ChevronLeft"; size: 16 }
        onClicked: view.contentX = Math.max(0, view.contentX - root.step)
    }
    RoundButton {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: hover.hovered && view.contentX + view.width < view.contentWidth - 1
        Accessible.name: Strings.text("ScrollToRight")
        contentItem: KitIcon { name: "ChevronRight"; size: 16 }
        onClicked: view.contentX = Math.min(view.contentWidth - view.width, view.contentX + root.step)
    }
}
