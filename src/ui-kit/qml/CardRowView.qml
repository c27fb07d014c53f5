import QtQuick
import RarezoRurozo.Kit

// A row of cards for the keyboard, one stop of Tab (CardViewFocus): Left and Right move between the
// cards and the row scrolls to show the one moved to, Enter opens it (as a click does) and the menu
// key opens its menu. A ring marks the current card while the row has the focus and the keyboard was
// used last (KeyboardInput). The other keys (Up, Down, Home, End, the page keys) go on to the page
// around the row. The cells stand cellTop lower than the row's top (room for a hovered card's lift).
ListView {
    id: row

    property real cellTop: 0
    readonly property bool keyboardMoved: activeFocus && KeyboardInput.active

    readonly property CardViewFocus focusKeys: CardViewFocus { view: row; markInView: true }
    onCountChanged: focusKeys.countChanged()
    Connections {
        target: row.Window.window
        function onActiveFocusItemChanged() { row.focusKeys.takeFocusFrom(row.Window.activeFocusItem) }
    }

    orientation: ListView.Horizontal
    // No focus of its own in the page's scope: a page of rows gives the window's focus back (a popup
    // closed) to what had it, not to the last row.
    activeFocusOnTab: true
    keyNavigationEnabled: true
    Keys.onPressed: (event) => { event.accepted = focusKeys.keyPressed(event) }
    onActiveFocusChanged: if (activeFocus) focusKeys.enterInView()
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 0
    highlightMoveVelocity: -1
    highlightResizeDuration: 0
    highlightResizeVelocity: -1
    // Made from a component: Qt 6.4's linter does not see the view's id in it.
    highlight: Item {
        z: 2
        visible: row.keyboardMoved // qmllint disable unqualified
        // The highlight stands at the row's top with the card's height: the ring moves down to the card.
        FocusRing {
            anchors.topMargin: row.cellTop // qmllint disable unqualified
            anchors.bottomMargin: -row.cellTop // qmllint disable unqualified
        }
    }
}
