import QtQuick
import RarezoRurozo.Kit

// A page of rows that scrolls up and down as a whole. The keys that reach it scroll it: Page Down
// and Page Up by a view less a step, Home and End to its top and foot, Down and Up by a step. The
// item the keyboard's focus goes to inside it (a row's marked card, a button) scrolls into view with
// a step of room around it (after a key: a press does not move the page under the pointer). Give it
// the focus when the page takes it: Tab goes on from it to the first stop inside.
Flickable {
    id: root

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
        function onActiveFocusItemChanged() { if (KeyboardInput.active) root.showItem(root.Window.activeFocusItem) }
    }
}
