import QtQuick
import RarezoRurozo.Kit

// A side panel that slides in over other content from the side it is aligned to; a tap outside
// the panel closes it.
Item {
    id: root

    property bool isShow: false
    property Component element: null
    property int panelAlignment: Qt.AlignLeft
    // Fixed when the panel loads, as the slide direction.
    property real slideOffset: 0

    visible: isShow || body.x !== d.restX
    Component.onCompleted: slideOffset = panelAlignment === Qt.AlignLeft ? -20 : 20

    QtObject {
        id: d
        readonly property real restX: root.panelAlignment === Qt.AlignLeft ? 0 : root.width - body.width
    }

    Rectangle {
        objectName: "holder"
        anchors.fill: parent
        color: "#66000000"
        opacity: root.isShow ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        TapHandler { onTapped: root.isShow = !root.isShow }
    }

    Rectangle {
        id: body
        width: Math.min(360, root.width * 0.9)
        height: root.height
        x: d.restX + (root.isShow ? 0 : root.slideOffset)
        opacity: root.isShow ? 1 : 0
        color: Theme.surfaceRaised
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Loader {
            anchors.fill: parent
            sourceComponent: root.element
        }
    }
}
