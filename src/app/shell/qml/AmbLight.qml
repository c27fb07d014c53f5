import QtQuick

// An even white ambient light over its parent.
Rectangle {
    anchors.fill: parent
    color: "white"
    opacity: 0.04
    // The parent's corners, whatever kind of item has them; the linter knows only Item's members.
    radius: parent && parent.radius !== undefined ? parent.radius : 0 // qmllint disable type
}
