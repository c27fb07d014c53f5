import QtQuick
import RarezoRurozo.Kit

// A grid of cards for the keyboard, one stop of Tab (CardViewFocus): the arrows move between the
// cards, Home and End go to the first and the last card, Page Down and Page Up scroll it (then
// keyScrolled()), and Enter opens the current card (as a click does). A ring marks the current card
// while the grid has the focus and the keyboard was used last (KeyboardInput). A list that loads page
// by page says moreToLoad while it can go on: End then follows it to its real last card, each page
// asked for by keyScrolled() once the one before came (loadingMore false); another key, a hand on the
// grid, the list stopping (a failure, its end) or a page that brought no card ends the chase. While
// it moves, its cards start no hover animation (`Theme.isScrollIdle`).
GridView {
    id: grid

    // The cards at whole pixels while it moves: their edges stay sharp, and the software renderer's
    // regions stay rectangles (a card at a fraction of a pixel overlaps its neighbours' by one, and a
    // picture under a clip of many rectangles is drawn in pieces on a thread pool).
    pixelAligned: true

    // The ring's room inside the cell: the margin around a cell's card.
    property real ringInset: Theme.spacingSmall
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

    property bool moreToLoad: false
    property bool loadingMore: false
    // End was pressed while the list went on.
    property bool chasingEnd: false
    // The count when the chase last asked for a page.
    property int chaseCount: -1
    // A page came (or the list stopped): the mark on the new last card, and the next page asked for
    // while the list goes on; a list that stopped is not asked again, nor one whose page brought no
    // card (a failure it does not flag: a failing server is not asked in a loop).
    function followEnd() {
        if (!chasingEnd || loadingMore) return
        chasingEnd = moreToLoad && count !== chaseCount
        if (count > 0) currentIndex = count - 1
        contentY = Math.max(originY, originY + contentHeight - height)
        if (!chasingEnd) return
        chaseCount = count
        keyScrolled()
    }
    // Qt 6.4's linter takes Qt.callLater for a property.
    onLoadingMoreChanged: if (!loadingMore) Qt.callLater(followEnd) // qmllint disable type
    onMoreToLoadChanged: if (!moreToLoad) Qt.callLater(followEnd) // qmllint disable type
    onMovementStarted: chasingEnd = false
    onActiveFocusChanged: {
        if (activeFocus) focusKeys.enterInView()
        else chasingEnd = false
    }
    readonly property CardViewFocus focusKeys: CardViewFocus { view: grid; markInView: true }
    onCountChanged: focusKeys.countChanged()
    Connections {
        target: grid.Window.window
        function onActiveFocusItemChanged() { grid.focusKeys.takeFocusFrom(grid.Window.activeFocusItem) }
    }

    // Cards start no hover animation while the grid moves (the card under a resting pointer changes
    // with every row that passes).
    onMovingChanged: Theme.isScrollIdle = !moving
    Component.onDestruction: if (moving) Theme.isScrollIdle = true

    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    Keys.onPressed: (event) => {
        chasingEnd = event.key === Qt.Key_End && moreToLoad
        chaseCount = count
        if (focusKeys.keyPressed(event)) {
            event.accepted = true
            return
        }
        switch (event.key) {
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
        FocusRing { inset: grid.ringInset } // qmllint disable unqualified
    }
}
