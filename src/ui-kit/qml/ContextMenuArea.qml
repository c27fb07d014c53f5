import QtQuick

// The right button over a card (its parent): asks for the card's menu at the pointer, in the card's
// coordinates. A mouse area takes the press for itself; with a right-button TapHandler instead, the
// button of a grid's card took the same click, and the card opened its item behind its menu.
MouseArea {
    signal requested(real x, real y)

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    onClicked: (mouse) => requested(mouse.x, mouse.y)
}
