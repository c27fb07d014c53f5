import QtQuick

// An area that can hide the mouse cursor over itself (the player hides it over the video).
Item {
    id: root

    property bool cursorHidden: false
    function hideCursor() { cursorHidden = true }
    function showCursor() { cursorHidden = false }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: root.cursorHidden ? Qt.BlankCursor : Qt.ArrowCursor
    }
}
