import QtQuick
import RarezoRurozo.Kit

// The keyboard focus of a view of cards (a CardGridView or a CardRowView) as one stop of Tab: Tab
// and Backtab go past its cards, and a card (or a button of one) that takes the focus gives it back
// to the view's current cell, so that one ring shows and Enter opens the marked card. Reached by Tab
// or Backtab the view keeps its current card (Backtab from below would come in at the last card
// made); by a click the card does not become current either (the view does not move under the
// pointer). Only a card the keyboard gave the focus otherwise (a menu closed by a key) becomes the
// current one. A box to type into keeps the focus.
QtObject {
    id: root

    // The ListView or GridView.
    property var view: null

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
            if (p === view) return true
        return false
    }
    function leave(forward) {
        let next = view.nextItemInFocusChain(forward)
        while (next && next !== view && holds(next)) next = next.nextItemInFocusChain(forward)
        if (next && next !== view) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // Called with the window's new focus item (the view's Connections).
    property bool handing: false
    function takeFocusFrom(item) {
        if (handing || !item || item === view || !holds(item)) return
        if (item === view.currentItem || "cursorPosition" in item) return
        let cell = item
        while (cell && cell.parent !== view.contentItem) cell = cell.parent
        if (!cell) return
        const byTab = "focusReason" in item
                && (item.focusReason === Qt.TabFocusReason || item.focusReason === Qt.BacktabFocusReason)
        handing = true
        if (cell !== view.currentItem && KeyboardInput.active && !byTab) {
            const index = view.indexAt(cell.x + cell.width / 2, cell.y + cell.height / 2)
            if (index >= 0) view.currentIndex = index
        }
        // On the cell, with the card's own focus cleared: a cell that is a focus scope (a Loader)
        // would give it back to the card, which would show a ring of its own.
        for (let p = item; p && p !== cell; p = p.parent) p.focus = false
        if (view.currentItem) view.currentItem.forceActiveFocus()
        else view.forceActiveFocus()
        handing = false
    }
    // Tab and Backtab (without Control or Alt) leave the view; true when the key was taken.
    function leaveByKey(event) {
        if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab) return false
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) return false
        leave(event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
        return true
    }
    // Enter opens the current card, as a click does.
    function openCurrent() {
        const card = view.currentItem ? cardIn(view.currentItem) : null
        if (card) card.clicked()
    }
    // The menu key opens the current card's menu beside its left edge, half way down.
    function openCurrentMenu() {
        const card = view.currentItem ? cardIn(view.currentItem) : null
        if (card && typeof card.openMenu === "function") card.openMenu(Theme.spacingLarge, card.height / 2)
    }
    // The keys every view of cards takes: Tab and Backtab, Enter and the menu key. True when taken.
    function keyPressed(event) {
        switch (event.key) {
        case Qt.Key_Tab: case Qt.Key_Backtab: return leaveByKey(event)
        case Qt.Key_Return: case Qt.Key_Enter: openCurrent(); return true
        case Qt.Key_Menu: openCurrentMenu(); return true
        }
        return false
    }
}
