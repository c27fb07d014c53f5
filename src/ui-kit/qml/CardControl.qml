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

    // The shadow is four rounded rings growing outwards from the card, each a quarter of the shade, so
    // darkest at the card's edge. They are drawn as four bands that do not overlap, each with the
    // shade of the rings stacked over it (1 - (1 - a)^layers): the same pixels as the rings laid one
    // over another, with a third of the fill (the renderer fills each pixel of each ring). Under an
    // opaque card only the part of a band around the card shows: the first band reaches 3 px under
    // the card's edge, its hollow middle costs the renderer nothing.
    component ShadowBand: Rectangle {
        // The rings over the band, and its edges: the card grown by `spread`, and by `inner` (the
        // next band in), or for the first band from under the card's edge.
        property int layers
        property real spread
        property real inner
        property real offset
        property color shade
        property real cardRadius
        property bool hollow
        readonly property bool first: layers === 4
        readonly property color layered: Qt.rgba(shade.r, shade.g, shade.b, 1 - Math.pow(1 - shade.a * 0.25, layers))
        x: -spread
        y: -spread + offset
        width: (parent ? parent.width : 0) + 2 * spread
        height: (parent ? parent.height : 0) + 2 * spread
        radius: cardRadius + spread
        color: first && !hollow ? layered : "transparent"
        border.width: !first ? spread - inner : hollow ? spread + Math.abs(offset) + 3 : 0
        border.color: layered
    }

    // A card's shadow: while it settles into a new look, the four bands; once settled, a picture of
    // the same rings (ShadowPictures) that every card of that look shares, so that the renderer draws
    // the shadows of a whole grid from one texture in one batch, with a few vertices a card where the
    // bands' smoothed corners take many. A card too small for the picture's corners keeps the bands,
    // and so does a screen of more than one pixel a unit, where the picture would be stretched.
    component CardShadow: Item {
        id: shadow
        property real spread
        property real offset
        property color shade
        property real cardRadius
        property bool hollow
        property bool settled
        readonly property var patch: settled ? KitLayout.cardShadowPicture(spread, cardRadius, offset, shade, hollow) : null
        readonly property bool pictured: patch !== null && patch.source !== ""
                                         && Math.min(width, height) > 2 * (patch.border - patch.margin)
                                         && Screen.devicePixelRatio === 1

        // Four pieces around the middle, which lies under the card's face: the renderer fills nothing
        // there. Under a translucent face, the middle too. Cards lie on whole pixels: the pieces are not
        // smoothed, which the software renderer would pay for at each pixel.
        readonly property int margin: pictured ? patch.margin : 0
        readonly property int edge: pictured ? patch.border : 0
        BorderImage {
            objectName: "shadowPicture"
            visible: shadow.pictured
            source: visible ? shadow.patch.source + "/top" : ""
            smooth: false
            x: -shadow.margin
            y: -shadow.margin + shadow.offset
            width: shadow.width + 2 * shadow.margin
            height: shadow.edge
            border { left: shadow.edge; right: shadow.edge }
        }
        BorderImage {
            visible: shadow.pictured
            source: visible ? shadow.patch.source + "/bottom" : ""
            smooth: false
            x: -shadow.margin
            y: shadow.height + shadow.margin + shadow.offset - shadow.edge
            width: shadow.width + 2 * shadow.margin
            height: shadow.edge
            border { left: shadow.edge; right: shadow.edge }
        }
        Image {
            visible: shadow.pictured
            source: visible ? shadow.patch.source + "/left" : ""
            smooth: false
            x: -shadow.margin
            y: -shadow.margin + shadow.offset + shadow.edge
            width: shadow.edge
            height: shadow.height + 2 * (shadow.margin - shadow.edge)
        }
        Image {
            visible: shadow.pictured
            source: visible ? shadow.patch.source + "/right" : ""
            smooth: false
            x: shadow.width + shadow.margin - shadow.edge
            y: -shadow.margin + shadow.offset + shadow.edge
            width: shadow.edge
            height: shadow.height + 2 * (shadow.margin - shadow.edge)
        }
        Rectangle {
            visible: shadow.pictured && !shadow.hollow
            x: -shadow.margin + shadow.edge
            y: -shadow.margin + shadow.offset + shadow.edge
            width: shadow.width + 2 * (shadow.margin - shadow.edge)
            height: shadow.height + 2 * (shadow.margin - shadow.edge)
            // The four rings over it.
            color: Qt.rgba(shadow.shade.r, shadow.shade.g, shadow.shade.b, 1 - Math.pow(1 - shadow.shade.a * 0.25, 4))
        }
        Loader {
            anchors.fill: parent
            active: !shadow.pictured
            sourceComponent: Item {
                // Rings growing outwards, each a quarter of the shade: darkest at the card's edge.
                // The linter of Qt 6.4 does not see the ids of an inline component from a component in it.
                ShadowBand { layers: 4; spread: shadow.spread / 4; offset: shadow.offset; shade: shadow.shade; cardRadius: shadow.cardRadius; hollow: shadow.hollow } // qmllint disable unqualified
                ShadowBand { layers: 3; spread: shadow.spread / 2; inner: shadow.spread / 4; offset: shadow.offset; shade: shadow.shade; cardRadius: shadow.cardRadius } // qmllint disable unqualified
                ShadowBand { layers: 2; spread: shadow.spread * 3 / 4; inner: shadow.spread / 2; offset: shadow.offset; shade: shadow.shade; cardRadius: shadow.cardRadius } // qmllint disable unqualified
                ShadowBand { layers: 1; spread: shadow.spread; inner: shadow.spread * 3 / 4; offset: shadow.offset; shade: shadow.shade; cardRadius: shadow.cardRadius } // qmllint disable unqualified
            }
        }
    }

    // No ids inside: an id would make the control create its background before it knows whether an
    // instance replaces it.
    // A grid scrolls through thousands of cards: the shadow is drawn by plain rounded rectangles or
    // a shared picture, with no offscreen layer per card (the renderer keeps what it made for each
    // layer until the window goes).
    background: Item {
        readonly property color shade: Qt.rgba(0, 0, 0, Math.min(1, root.shown.shadowOpacity * (Theme.dark ? 4 : 2)))
        property real shadowOffset: root.shown.shadowOffsetY
        property real shadowSpread: root.shown.blurRadius
        property color shadowColor: shade
        Behavior on shadowOffset { NumberAnimation { duration: root.shown.duration } }
        Behavior on shadowSpread { NumberAnimation { duration: root.shown.duration } }
        Behavior on shadowColor { ColorAnimation { duration: root.shown.duration } }
        // A translucent face (a checked toggle card's tint) shows the rings through it: the first band
        // is filled.
        property bool opaqueFace: root.cardColor.a >= 1 && root.hoverColor.a >= 1

        CardShadow {
            anchors.fill: parent
            spread: parent.shadowSpread
            offset: parent.shadowOffset
            shade: parent.shadowColor
            cardRadius: root.radius
            hollow: parent.opaqueFace
            settled: parent.shadowSpread === root.shown.blurRadius && parent.shadowOffset === root.shown.shadowOffsetY
                     && Qt.colorEqual(parent.shadowColor, parent.shade)
        }
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: root.hovered ? root.hoverColor : root.cardColor
            border.width: root.visualFocus ? Theme.focusWidth : 1
            border.color: root.visualFocus ? Theme.accent : Theme.stroke
            // Not while a list moves: the card under a resting pointer changes with every row.
            Behavior on color { enabled: Theme.isScrollIdle; ColorAnimation { duration: 120 } }
        }
    }
}
