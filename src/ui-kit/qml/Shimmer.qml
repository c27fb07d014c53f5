import QtQuick
import RarezoRurozo.Kit

// A loading placeholder: a soft band of light sweeps across a rounded shape. `isActive` false keeps
// the band still at its start; changing `duration` restarts the sweep.
LayoutItem {
    id: root

    property int duration: Theme.shimmerDuration
    property bool isActive: true
    property real radius: Theme.cornerRadius
    property color baseColor: Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.05)

    // Sweep position: the band's start moves from left of the shape to past its right edge.
    property real phase: -0.4

    implicitWidth: 120
    implicitHeight: 24

    readonly property color stop1: Theme.dark ? Qt.rgba(1, 1, 1, 15 / 255) : Qt.rgba(0, 0, 0, 13 / 255)
    readonly property color stop2: Theme.dark ? Qt.rgba(1, 1, 1, 8 / 255) : Qt.rgba(0, 0, 0, 7 / 255)

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.baseColor
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: root.phase; color: root.stop1 }
            GradientStop { position: root.phase + 0.163; color: root.stop2 }
            GradientStop { position: root.phase + 0.209; color: root.stop2 }
            GradientStop { position: root.phase + 0.37; color: root.stop1 }
        }
    }

    NumberAnimation {
        id: sweep
        target: root
        property: "phase"
        from: -0.4
        to: 1.0
        duration: root.duration
        loops: Animation.Infinite
        running: root.isActive && root.visible
    }

    onDurationChanged: if (sweep.running) sweep.restart()
    onIsActiveChanged: if (!isActive) phase = -0.4
}
