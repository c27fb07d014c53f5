import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import Qt5Compat.GraphicalEffects

// A clickable card that lifts on hover and sinks on press, its soft shadow following. While a list
// scrolls (`Theme.isScrollIdle` false) it starts no animation.
AbstractButton {
    id: root

    property real radius: Theme.cornerRadius
    property color cardColor: Theme.surface
    property color hoverColor: Theme.surfaceHover

    readonly property var targetState: KitLayout.cardShadowState(pressed, hovered)
    property var shown: KitLayout.cardShadowState(false, false)

    function applyState() {
        if (Theme.isScrollIdle) shown = targetState
    }
    onTargetStateChanged: applyState()
    Connections {
        target: Theme
        function onIsScrollIdleChanged() { if (Theme.isScrollIdle) root.applyState() }
    }

    padding: Theme.spacing
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    transform: Translate {
        y: root.shown.translateY
        Behavior on y { NumberAnimation { duration: root.shown.duration; easing.type: Easing.InOutQuad } }
    }

    // No ids inside: an id would make the control create its background before it knows whether an
    // instance replaces it.
    background: Item {
        // The shape that casts the shadow.
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: "black"
            visible: false
        }
        DropShadow {
            anchors.fill: parent
            source: parent.children[0]
            transparentBorder: true
            horizontalOffset: 0
            verticalOffset: root.shown.shadowOffsetY
            radius: root.shown.blurRadius * 2
            samples: 25
            color: Qt.rgba(0, 0, 0, Math.min(1, root.shown.shadowOpacity * (Theme.dark ? 4 : 2)))
            Behavior on verticalOffset { NumberAnimation { duration: root.shown.duration } }
            Behavior on radius { NumberAnimation { duration: root.shown.duration } }
            Behavior on color { ColorAnimation { duration: root.shown.duration } }
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.hovered ? root.hoverColor : root.cardColor
            border.width: root.visualFocus ? Theme.focusWidth : 1
            border.color: root.visualFocus ? Theme.accent : Theme.stroke
            Behavior on color { ColorAnimation { duration: 120 } }
        }
    }
}
