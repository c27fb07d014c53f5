import QtQuick

// An even white ambient light over its parent.
Rectangle {
    anchors.fill: parent
    color: "white"
    opacity: 0.04
    radius: parent && parent.radius !== undefined ? parent.radius : 0
}
