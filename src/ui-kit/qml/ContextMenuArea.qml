import QtQuick

// The right button over a card (its parent): asks for the card's menu at the pointer, in the card's
// coordinates. A mouse area takes the press for itself: a right-button TapHandler on a card lets the
// card's button take the press as well (Qt 6.4), and the card then opens its item behind its menu.
MouseArea {
    signal requested(real x, real y)

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    onClicked: (mouse) => requested(mouse.x, mouse.y)
}
