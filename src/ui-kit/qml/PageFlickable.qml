import QtQuick
import RarezoRurozo.Kit

// A page of rows that scrolls up and down as a whole. The keys that reach it scroll it: Page Down
// and Page Up by a view less a step, Home and End to its top and foot, Down and Up by a step. The
// item the keyboard's focus goes to inside it (a row's marked card, a button) scrolls into view with
// a step of room around it (after a key: a press does not move the page under the pointer). Give it
// the focus when the page takes it: Tab goes on from it to the first stop inside, or, when a stop
// inside had the focus before (a row whose card was opened, then Back), the focus goes back to that
// stop. A stop that hides while it has the focus (a row that emptied, a row of suggestions that came
// as cards) hands it on to the next stop, the one that took its place, unless an item around it says
// `keyboardWaits` (a Try again whose row will take the focus when its cards come).
Flickable {
    id: root

    // The stop inside that had the keyboard's focus last, the item that has it now, and the item
    // around a hidden focus that keeps it for now (when it stops, the focus moves on).
    property Item lastStop: null
    property Item focusInside: null
    property Item waiting: null
    function stopOf(item) {
        for (let p = item; p && p !== contentItem; p = p.parent)
            if (p.activeFocusOnTab) return p
        return null
    }
    onActiveFocusChanged: {
        if (activeFocus && lastStop && lastStop.visible && lastStop.enabled && holds(lastStop))
            lastStop.forceActiveFocus()
    }
    function passHiddenFocus() {
        const item = focusInside
        waiting = null
        // Not when the page itself hides (another page opens): that page takes the focus.
        if (!item || item.visible || !root.visible || Window.activeFocusItem !== item) return
        for (let p = item; p && p !== contentItem; p = p.parent) {
            if (p.keyboardWaits === true) {
                waiting = p
                return
            }
        }
        // From the nearest part still shown: Qt's chain from a hidden item may end on one that is no stop.
        let shown = item.parent
        while (shown && !shown.visible) shown = shown.parent
        const next = shown ? shown.nextItemInFocusChain(true) : null
        if (next && next.activeFocusOnTab && next.visible && holds(next)) next.forceActiveFocus()
        else root.forceActiveFocus()
    }
    Connections {
        target: root.waiting
        ignoreUnknownSignals: true
        // qmllint disable type
        function onKeyboardWaitsChanged() { Qt.callLater(root.passHiddenFocus) }
        // qmllint enable type
    }
    Connections {
        target: root.focusInside
        // Qt 6.4's linter takes Qt.callLater for a property.
        function onVisibleChanged() { if (!root.focusInside.visible) Qt.callLater(root.passHiddenFocus) } // qmllint disable type
    }

    // The room kept around the focused item, and the step of Up and Down.
    property real step: 48

    function scrollTo(y) {
        contentY = Math.max(originY, Math.min(originY + Math.max(0, contentHeight - height), y))
    }
    function holds(item) {
        for (let p = item; p; p = p.parent)
            if (p === contentItem) return true
        return false
    }
    // Scrolls the least that shows the item (or its top, when it is taller than the view).
    function showItem(item) {
        if (!item || !holds(item)) return
        const r = item.mapToItem(contentItem, 0, 0, item.width, item.height)
        const top = r.y - step, bottom = r.y + r.height + step
        if (bottom - top > height || top < contentY) scrollTo(top)
        else if (bottom > contentY + height) scrollTo(bottom - height)
    }

    boundsBehavior: Flickable.StopAtBounds
    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return
        // With the focus on the view itself, Tab goes on to the first stop inside it and Backtab to the
        // one before it: Qt Quick moves the focus only from a focus scope or a stop, and a Tab passed up
        // to the page's scope would go on from there, past the rows.
        if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && activeFocus) {
            const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
            const next = nextItemInFocusChain(forward)
            if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            event.accepted = next !== null
            return
        }
        switch (event.key) {
        case Qt.Key_PageDown: scrollTo(contentY + height - step); break
        case Qt.Key_PageUp: scrollTo(contentY - height + step); break
        case Qt.Key_Home: scrollTo(originY); break
        case Qt.Key_End: scrollTo(originY + contentHeight); break
        case Qt.Key_Down: scrollTo(contentY + step); break
        case Qt.Key_Up: scrollTo(contentY - step); break
        default: return
        }
        event.accepted = true
    }
    Connections {
        target: root.Window.window
        // A row that takes the focus moves it to its current card in the same turn: the card shows.
        // Not for a press: the page would move under the pointer before its release.
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            root.focusInside = root.holds(item) ? item : null
            const stop = root.focusInside ? root.stopOf(item) : null
            if (stop) root.lastStop = stop
            if (KeyboardInput.active) root.showItem(item)
        }
    }
}
