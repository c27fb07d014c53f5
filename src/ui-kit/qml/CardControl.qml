import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls

// A clickable card that lifts on hover and sinks on press, its soft shadow following. While a list
// scrolls (`Theme.isScrollIdle` false) it starts no animation; when the list stops, it takes its state
// at once.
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
        // A list that stopped under a resting pointer: the card under it takes its state at once, with
        // no animation of the whole window after each turn of the wheel.
        function onIsScrollIdleChanged() {
            if (!Theme.isScrollIdle) return
            const to = root.targetState
            const now = root.shown
            if (now.translateY === to.translateY && now.blurRadius === to.blurRadius
                    && now.shadowOpacity === to.shadowOpacity && now.shadowOffsetY === to.shadowOffsetY)
                return
            root.shown = Object.assign({}, to, { duration: 0 })
        }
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

    // Under an opaque card only the part of a ring around the card shows: it is drawn as a border
    // that reaches 3 px under the card's edge, and its hollow middle costs the renderer nothing.
    component ShadowRing: Rectangle {
        property real spread
        property real offset
        property color shade
        property real cardRadius
        property bool hollow
        x: -spread
        y: -spread + offset
        width: (parent ? parent.width : 0) + 2 * spread
        height: (parent ? parent.height : 0) + 2 * spread
        radius: cardRadius + spread
        color: hollow ? "transparent" : shade
        border.width: hollow ? spread + Math.abs(offset) + 3 : 0
        border.color: shade
        opacity: 0.25
    }

    // No ids inside: an id would make the control create its background before it knows whether an
    // instance replaces it.
    // A grid scrolls through thousands of cards: the shadow is drawn by plain rounded rectangles,
    // with no offscreen layer per card (the renderer keeps what it made for each layer until the
    // window goes).
    background: Item {
        property real shadowOffset: root.shown.shadowOffsetY
        property real shadowSpread: root.shown.blurRadius
        property color shadowColor: Qt.rgba(0, 0, 0, Math.min(1, root.shown.shadowOpacity * (Theme.dark ? 4 : 2)))
        Behavior on shadowOffset { NumberAnimation { duration: root.shown.duration } }
        Behavior on shadowSpread { NumberAnimation { duration: root.shown.duration } }
        Behavior on shadowColor { ColorAnimation { duration: root.shown.duration } }
        // A translucent face (a checked toggle card's tint) shows the filled rings through it.
        property bool opaqueFace: root.cardColor.a >= 1 && root.hoverColor.a >= 1

        // Rings growing outwards, each a quarter of the shade: darkest at the card's edge.
        ShadowRing { spread: parent.shadowSpread / 4; offset: parent.shadowOffset; shade: parent.shadowColor; cardRadius: root.radius; hollow: parent.opaqueFace }
        ShadowRing { spread: parent.shadowSpread / 2; offset: parent.shadowOffset; shade: parent.shadowColor; cardRadius: root.radius; hollow: parent.opaqueFace }
        ShadowRing { spread: parent.shadowSpread * 3 / 4; offset: parent.shadowOffset; shade: parent.shadowColor; cardRadius: root.radius; hollow: parent.opaqueFace }
        ShadowRing { spread: parent.shadowSpread; offset: parent.shadowOffset; shade: parent.shadowColor; cardRadius: root.radius; hollow: parent.opaqueFace }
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
