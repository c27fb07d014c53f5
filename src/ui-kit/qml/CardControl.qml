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
    // A list that stopped under a resting pointer: the card under it takes its state at once, with
    // no animation of the whole window after each turn of the wheel. (A property of its own, not a
    // Connections: a grid makes a card with each row that comes into view.)
    readonly property bool scrollIdle: Theme.isScrollIdle
    onScrollIdleChanged: {
        if (!scrollIdle) return
        const to = targetState
        const now = shown
        if (now.translateY === to.translateY && now.blurRadius === to.blurRadius
                && now.shadowOpacity === to.shadowOpacity && now.shadowOffsetY === to.shadowOffsetY)
            return
        shown = Object.assign({}, to, { duration: 0 })
    }

    padding: Theme.spacing
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    transform: Translate {
        id: lift
        y: root.shown.translateY
        Behavior on y { NumberAnimation { duration: root.shown.duration; easing.type: Easing.InOutQuad } }
    }
    // A lifted card keeps the pointer it lifted from: its foot reaches down to where it rested, or a
    // pointer near the foot would leave it, drop it, be over it again and lift it, over and over. A
    // card at rest has its own bounds (the pointer's walk over a grid asks every card each frame, and
    // the mask is a call into script).
    containmentMask: lift.y < 0 ? liftedBounds : null
    readonly property QtObject liftedBounds: QtObject {
        function contains(point: point): bool {
            return point.x >= 0 && point.x < root.width && point.y >= 0 && point.y < root.height - Math.min(0, lift.y)
        }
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

    // A card's shadow and face. While it settles into a new look: the four bands and a rounded
    // rectangle. Once settled: a picture of the same rings with the face over them (CardPictures)
    // that every card of that look and size shares, so that the renderer draws the shadows and faces
    // of a whole grid from one texture in one batch. The face is in the picture, with no opaque
    // rectangle over it: the software renderer cuts what an opaque node hides out of the clip of the
    // nodes under it, and a picture drawn under a clip of many rectangles goes through the raster
    // engine's span path, which hands each 64 rows to a thread of its pool and waits for them (ten
    // thousand hand-overs a second in a scrolling grid). A card too small for the picture's corners
    // keeps the bands, and so does a screen of more than one pixel a unit, where the picture would be
    // stretched.
    component CardSurface: Item {
        id: surface
        property real spread
        property real offset
        property color shade
        property real cardRadius
        property color face
        property color stroke
        property real strokeWidth
        property bool hollow
        property bool settled
        readonly property var patch: settled ? KitLayout.cardPicture(spread, cardRadius, offset, shade, face, stroke, strokeWidth) : null
        // A function, so that the bands' loader below sees the size of now: a grid's card is made with
        // no size and sized after, and with `pictured` (not yet updated when the size changes) the
        // loader made the bands of every card only to drop them at once.
        function showsPicture(): bool {
            return patch !== null && patch.source !== "" && Math.min(width, height) > 2 * (patch.border - patch.margin)
                    && Screen.devicePixelRatio === 1
        }
        readonly property bool pictured: showsPicture()

        // The picture of the shadow and the edge is asked at the card's size in whole pixels and drawn
        // as it is: the software renderer copies it, where a stretched picture is scaled pixel by pixel.
        // It is not smoothed: a card at a fraction of a pixel (a list scrolled part way) draws its edge
        // on the nearest one.
        readonly property int margin: pictured ? patch.margin : 0
        Image {
            objectName: "cardPicture"
            visible: surface.pictured
            source: visible ? surface.patch.source + "/frame/" + Math.round(surface.width) + "x" + Math.round(surface.height) : ""
            smooth: false
            x: -surface.margin
            y: -surface.margin + surface.offset
        }
        Loader {
            anchors.fill: parent
            // The bands where the picture does not show; none for a card not sized yet.
            active: !surface.showsPicture() && surface.width > 0 && surface.height > 0
            sourceComponent: Item {
                // Rings growing outwards, each a quarter of the shade: darkest at the card's edge.
                // The linter of Qt 6.4 does not see the ids of an inline component from a component in it.
                ShadowBand { layers: 4; spread: surface.spread / 4; offset: surface.offset; shade: surface.shade; cardRadius: surface.cardRadius; hollow: surface.hollow } // qmllint disable unqualified
                ShadowBand { layers: 3; spread: surface.spread / 2; inner: surface.spread / 4; offset: surface.offset; shade: surface.shade; cardRadius: surface.cardRadius } // qmllint disable unqualified
                ShadowBand { layers: 2; spread: surface.spread * 3 / 4; inner: surface.spread / 2; offset: surface.offset; shade: surface.shade; cardRadius: surface.cardRadius } // qmllint disable unqualified
                ShadowBand { layers: 1; spread: surface.spread; inner: surface.spread * 3 / 4; offset: surface.offset; shade: surface.shade; cardRadius: surface.cardRadius } // qmllint disable unqualified
                Rectangle {
                    objectName: "face"
                    anchors.fill: parent
                    radius: surface.cardRadius // qmllint disable unqualified
                    color: surface.face // qmllint disable unqualified
                    border.width: surface.strokeWidth // qmllint disable unqualified
                    border.color: surface.stroke // qmllint disable unqualified
                }
            }
        }
    }

    // No ids inside: an id would make the control create its background before it knows whether an
    // instance replaces it.
    // A grid scrolls through thousands of cards: the shadow is drawn by plain rounded rectangles or
    // a shared picture, with no offscreen layer per card (the renderer keeps what it made for each
    // layer until the window goes).
    background: CardSurface {
        // The shadow and the face follow the card's state, animated, and the surface settles on them.
        readonly property color shadeTarget: Qt.rgba(0, 0, 0, Math.min(1, root.shown.shadowOpacity * (Theme.dark ? 4 : 2)))
        readonly property color faceTarget: root.hovered ? root.hoverColor : root.cardColor
        offset: root.shown.shadowOffsetY
        spread: root.shown.blurRadius
        shade: shadeTarget
        face: faceTarget
        Behavior on offset { NumberAnimation { duration: root.shown.duration } }
        Behavior on spread { NumberAnimation { duration: root.shown.duration } }
        Behavior on shade { ColorAnimation { duration: root.shown.duration } }
        // Not while a list moves: the card under a resting pointer changes with every row.
        Behavior on face { enabled: Theme.isScrollIdle; ColorAnimation { duration: 120 } }
        cardRadius: root.radius
        stroke: root.visualFocus ? Theme.accentInk : Theme.stroke
        strokeWidth: root.visualFocus ? Theme.focusWidth : 1
        // A translucent face (a checked toggle card's tint) shows the rings through it: the first band
        // is filled.
        hollow: root.cardColor.a >= 1 && root.hoverColor.a >= 1
        settled: spread === root.shown.blurRadius && offset === root.shown.shadowOffsetY
                 && Qt.colorEqual(shade, shadeTarget) && Qt.colorEqual(face, faceTarget)
    }
}
