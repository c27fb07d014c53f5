import QtQuick

// The keyboard's mark on a card: a ring in the accent's ink along the card's edge (the parent's,
// less `inset`), with a thin line of the window's background inside it, so that it shows on a
// picture of any colour.
Rectangle {
    property real inset: 0

    objectName: "keyboardRing"
    anchors.fill: parent
    anchors.margins: inset
    color: "transparent"
    radius: Theme.cornerRadius
    border.width: Theme.focusWidth
    border.color: Theme.accentInk
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.focusWidth
        color: "transparent"
        radius: Math.max(0, parent.radius - Theme.focusWidth)
        border.width: 1
        border.color: Theme.background
    }
}
