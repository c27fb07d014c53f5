import QtQuick

// A ripple's active look without its wave: its colour over its area while `lit`.
Rectangle {
    property bool lit
    anchors.fill: parent
    visible: lit
}
