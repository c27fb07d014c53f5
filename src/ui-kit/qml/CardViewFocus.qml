import QtQuick
import RarezoRurozo.Kit

// The keyboard focus of a view of cards (a CardGridView or a CardRowView) as one stop of Tab: Tab
// and Backtab go past its cards, and a card (or a button of one) that takes the focus gives it back
// to the view's current cell, so that one ring shows and Enter opens the marked card. Reached by Tab
// or Backtab the view keeps its current card (Backtab from below would come in at the last card
// made) while that card is in view; one the pointer scrolled out of view gives way to the first card
// in view (enterInView, called by the view as it takes the focus). By a click the card does not
// become current either (the view does not move under the pointer). Only a card the keyboard gave
// the focus otherwise (a menu closed by a key) becomes the current one. A box to type into keeps the
// focus.
QtObject {
    id: root

    // The ListView or GridView.
    property var view: null
    // The keyboard's card comes back into view after the pointer scrolled the view (enterInView and
    // the keys): for a view that moves to its current card at once; one that animates there (a
    // carousel) has its card out of view for a moment after each key.
    property bool markInView: false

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
    // How much of the cell shows in the view (its area there); `whole`: only a cell that shows whole.
    function shownArea(cell, whole) {
        if (!cell) return 0
        const w = Math.min(cell.x + cell.width, view.contentX + view.width) - Math.max(cell.x, view.contentX)
        const h = Math.min(cell.y + cell.height, view.contentY + view.height) - Math.max(cell.y, view.contentY)
        if (w <= 0.5 || h <= 0.5) return 0
        return whole && (w < cell.width - 0.5 || h < cell.height - 0.5) ? 0 : w * h
    }
    function shows(cell, partly) { return shownArea(cell, !partly) > 0 }
    // Whether the mark shows: where the ring is (it follows the current card a frame later, and the
    // view follows the ring; keys can come faster than frames), else the current card.
    function markShows(partly) { return shows(view.highlightItem || view.currentItem, partly) }
    // The first card that shows whole, or the first of those that show most of themselves; -1 for
    // none.
    function firstShown() {
        let first = -1, most = 0
        const cells = view.contentItem.children
        for (let i = 0; i < cells.length; ++i) {
            const cell = cells[i]
            if (cell === view.highlightItem || !cell.visible) continue
            const area = shownArea(cell, false)
            if (area <= 0) continue
            const index = view.indexAt(cell.x + cell.width / 2, cell.y + cell.height / 2)
            if (index < 0) continue
            if (area > most + 0.5 || (Math.abs(area - most) <= 0.5 && index < first)) {
                first = index
                most = area
            }
        }
        return first
    }
    // A view scrolled by the pointer away from its current card comes back to the keyboard at a card
    // in view (the first whole one): the ring shows where the user looks, and the arrows go on from
    // there, not from a card out of sight.
    function enterInView() {
        if (!markInView || view.count === 0 || (view.currentItem && markShows(false))) return
        const index = firstShown()
        if (index >= 0) view.currentIndex = index
    }
    // Cards inserted into an empty model leave the view's current index at -1 (a row whose Try again
    // brought its cards): the first one becomes current, so that the ring and the keys have a card.
    function countChanged() { if (view.count > 0 && view.currentIndex < 0) view.currentIndex = 0 }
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
    // An arrow, Enter or the menu key while the mark lies wholly out of view (the view was scrolled by
    // the pointer or the page keys) first marks the first card in view.
    function keyPressed(event) {
        switch (event.key) {
        case Qt.Key_Up: case Qt.Key_Down:
            // A row leaves them to the page.
            if (view.orientation === ListView.Horizontal) break
            // fallthrough
        case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Return: case Qt.Key_Enter: case Qt.Key_Menu:
            if (!markInView || view.count === 0 || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) break
            if (!view.currentItem || !markShows(true)) {
                const index = firstShown()
                if (index >= 0) {
                    view.currentIndex = index
                    return true
                }
            }
        }
        switch (event.key) {
        case Qt.Key_Tab: case Qt.Key_Backtab: return leaveByKey(event)
        case Qt.Key_Return: case Qt.Key_Enter: openCurrent(); return true
        case Qt.Key_Menu: openCurrentMenu(); return true
        }
        return false
    }
}
