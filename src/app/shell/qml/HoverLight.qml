import QtQuick

// A soft spot light over its parent that follows the pointer, narrows while pressed and glides
// back to its resting place when the pointer leaves. Place it last in a card so it lies on top.
Item {
    id: root

    property color color: "#FFFAF0"
    property real intensity: 0.10
    property point restingPosition: Qt.point(200, 200)
    property real restingHeight: 400
    readonly property real pointerHeight: 100
    property real lightHeight: restingHeight
    property real coneScale: 1

    anchors.fill: parent

    HoverHandler { id: hover }
    TapHandler { id: tap }

    readonly property point lightPosition: hover.hovered ? hover.point.position : restingPosition
    onLightPositionChanged: { glow.x = lightPosition.x - glow.width / 2; glow.y = lightPosition.y - glow.height / 2 }
    states: [
        State { when: tap.pressed; PropertyChanges { root.lightHeight: 10; root.coneScale: 0.6 } },
        State { when: hover.hovered; PropertyChanges { root.lightHeight: root.pointerHeight } }
    ]
    transitions: [
        Transition { to: ""; NumberAnimation { properties: "lightHeight,coneScale"; duration: 500; easing.type: Easing.OutCubic } },
        Transition { NumberAnimation { properties: "lightHeight,coneScale"; duration: 150; easing.type: Easing.OutCubic } }
    ]

    Rectangle {
        id: glow
        width: (120 + root.lightHeight * 0.6) * root.coneScale
        height: width
        radius: width / 2
        opacity: root.intensity * (1 + (400 - root.lightHeight) / 400)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: root.color }
            GradientStop { position: 1.0; color: "transparent" }
        }
        Behavior on x { enabled: !hover.hovered; NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        Behavior on y { enabled: !hover.hovered; NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
    }
}
