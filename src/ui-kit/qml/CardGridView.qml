import QtQuick
import RarezoRurozo.Kit

// A grid of cards for the keyboard, one stop of Tab: the arrows move between the cards, Home and End
// go to the first and the last card, Page Down and Page Up scroll it (then keyScrolled()), and Enter
// opens the current card (as a click does). A ring marks the current card while the grid has the
// focus and the keyboard was used last (KeyboardInput). A card that takes the focus itself (a click,
// Backtab from below) hands it to the grid, by the keyboard becoming the current one, so that one
// card is marked and Enter opens that one. While it moves, its cards start no hover animation (`Theme.isScrollIdle`).
GridView {
    id: grid

    // The cards at whole pixels while it moves: their edges stay sharp, and the software renderer's
    // regions stay rectangles (a card at a fraction of a pixel overlaps its neighbours' by one, and a
    // picture under a clip of many rectangles is drawn in pieces on a thread pool).
    pixelAligned: true

    // Whether the ring shows (the current card is marked).
    readonly property bool keyboardMoved: activeFocus && KeyboardInput.active
    signal keyScrolled()

    function scrollByKey(key) {
        const top = originY
        const bottom = Math.max(top, originY + contentHeight - height)
        const to = key === Qt.Key_End ? bottom : key === Qt.Key_Home ? top
                 : contentY + (key === Qt.Key_PageDown ? height : -height)
        contentY = Math.max(top, Math.min(bottom, to))
        keyScrolled()
    }
    // Home and End: the first or the last card becomes the current one, the grid at its top or end.
    function moveToEnd(key) {
        if (count > 0) currentIndex = key === Qt.Key_Home ? 0 : count - 1
        scrollByKey(key)
    }
    // The card inside a cell (its first CardControl).
    function cardIn(item) {
        const card = item as CardControl
        if (card) return card
        for (let i = 0; i < item.children.length; ++i) {
            const found = cardIn(item.children[i])
            if (found) return found
        }
        return null
    }
    function holds(item) {
        for (let p = item; p; p = p.parent)
            if (p === grid) return true
        return false
    }
    // Tab and Backtab go past the cards to what follows or precedes the grid.
    function leave(forward) {
        let next = nextItemInFocusChain(forward)
        while (next && next !== grid && holds(next)) next = next.nextItemInFocusChain(forward)
        if (next && next !== grid) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // A card (or a button of one) that took the focus gives it back to the current cell, the grid's
    // own focus; reached by the keyboard, its cell becomes the current one (a click opens its card,
    // and the grid does not move under the pointer). A box to type into keeps it.
    function takeFocusFrom(item) {
        if (item === currentItem || "cursorPosition" in item) return
        let cell = item
        while (cell && cell.parent !== contentItem) cell = cell.parent
        if (!cell) return
        if (cell !== currentItem && KeyboardInput.active) {
            const index = indexAt(cell.x + cell.width / 2, cell.y + cell.height / 2)
            if (index >= 0) currentIndex = index
        }
        // On the cell: the grid's scope would give it back to the card that had it last.
        if (currentItem) currentItem.forceActiveFocus()
        else forceActiveFocus()
    }
    Connections {
        target: grid.Window.window
        function onActiveFocusItemChanged() {
            const item = grid.Window.activeFocusItem
            if (item && item !== grid) grid.takeFocusFrom(item)
        }
    }

    // Cards start no hover animation while the grid moves (the card under a resting pointer changes
    // with every row that passes).
    onMovingChanged: Theme.isScrollIdle = !moving
    Component.onDestruction: if (moving) Theme.isScrollIdle = true

    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Tab: case Qt.Key_Backtab:
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) return
            leave(event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
            event.accepted = true
            return
        case Qt.Key_Return: case Qt.Key_Enter: {
            const card = currentItem ? cardIn(currentItem) : null
            if (card) card.clicked()
            event.accepted = true
            return
        }
        case Qt.Key_Home: case Qt.Key_End:
            moveToEnd(event.key)
            event.accepted = true
            return
        case Qt.Key_PageDown: case Qt.Key_PageUp:
            scrollByKey(event.key)
            event.accepted = true
            return
        }
    }
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 0
    // Made from a component: Qt 6.4's linter does not see the view's id in it.
    highlight: Item {
        z: 2
        visible: grid.keyboardMoved // qmllint disable unqualified
        Rectangle {
            objectName: "keyboardRing"
            anchors.fill: parent
            anchors.margins: Theme.spacingSmall
            color: "transparent"
            radius: Theme.cornerRadius
            border.width: Theme.focusWidth
            border.color: Theme.accentInk
        }
    }
}
