import QtQuick
import RarezoRurozo.Kit

// A card that keeps its own pointer-over and pressed states (only the left button presses it, and
// takes focus) and runs `command` when tapped, without asking whether it can execute. Unlike
// CardControl it animates while lists scroll too.
LayoutItem {
    id: root

    property bool isPointerOver: false
    property bool isPressed: false
    property var command: null
    property real radius: Theme.cornerRadius
    default property alias content: contentHolder.data

    readonly property var shown: KitLayout.cardShadowState(isPressed, isPointerOver)

    implicitWidth: contentHolder.childrenRect.width
    implicitHeight: contentHolder.childrenRect.height
    activeFocusOnTab: true
    Keys.onReturnPressed: if (command) command.execute()

    transform: Translate {
        y: root.shown.translateY
        Behavior on y { NumberAnimation { duration: root.shown.duration; easing.type: Easing.InOutQuad } }
    }

    Rectangle {
        id: shadowSource
        anchors.fill: parent
        radius: root.radius
        color: "black"
        visible: false
    }
    KitDropShadow {
        anchors.fill: shadowSource
        source: shadowSource
        transparentBorder: true
        verticalOffset: root.shown.shadowOffsetY
        radius: root.shown.blurRadius * 2
        samples: 25
        color: Qt.rgba(0, 0, 0, Math.min(1, root.shown.shadowOpacity * (Theme.dark ? 4 : 2)))
        Behavior on verticalOffset { NumberAnimation { duration: root.shown.duration } }
        Behavior on radius { NumberAnimation { duration: root.shown.duration } }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.isPointerOver ? Theme.surfaceHover : Theme.surface
        border.width: root.activeFocus ? Theme.focusWidth : 1
        border.color: root.activeFocus ? Theme.accent : Theme.stroke
    }
    Item {
        id: contentHolder
        anchors.fill: parent
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onEntered: root.isPointerOver = true
        onPositionChanged: root.isPointerOver = true
        onExited: {
            root.isPointerOver = false
            root.isPressed = false
        }
        onCanceled: {
            root.isPressed = false
            root.isPointerOver = false
        }
        onPressed: (mouse) => {
            if (mouse.button !== Qt.LeftButton) return
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.isPressed = true
        }
        onReleased: root.isPressed = false
        onClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton && root.command) root.command.execute()
        }
    }
}
