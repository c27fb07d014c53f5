import QtQuick
import RarezoRurozo.Kit

// A grid of cards for the keyboard: End, Home, Page Down and Page Up scroll it (then keyScrolled()),
// the arrows move between the cards, a ring marks the card they moved to, and Enter opens that card
// (as a click does). While it moves, its cards start no hover animation (`Theme.isScrollIdle`).
GridView {
    id: grid

    // Set by the arrows, cleared when the grid loses the focus: the ring shows only for the keyboard.
    property bool keyboardMoved: false
    signal keyScrolled()

    function scrollByKey(key) {
        const top = originY
        const bottom = Math.max(top, originY + contentHeight - height)
        const to = key === Qt.Key_End ? bottom : key === Qt.Key_Home ? top
                 : contentY + (key === Qt.Key_PageDown ? height : -height)
        contentY = Math.max(top, Math.min(bottom, to))
        keyScrolled()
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

    // Cards start no hover animation while the grid moves (the card under a resting pointer changes
    // with every row that passes).
    onMovingChanged: Theme.isScrollIdle = !moving
    Component.onDestruction: if (moving) Theme.isScrollIdle = true

    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    onActiveFocusChanged: if (!activeFocus) keyboardMoved = false
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Up: case Qt.Key_Down:
            keyboardMoved = true
            return
        case Qt.Key_Return: case Qt.Key_Enter: {
            const card = currentItem ? cardIn(currentItem) : null
            if (card) card.clicked()
            event.accepted = true
            return
        }
        case Qt.Key_End: case Qt.Key_Home: case Qt.Key_PageDown: case Qt.Key_PageUp:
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
        visible: grid.keyboardMoved && grid.activeFocus // qmllint disable unqualified
        Rectangle {
            objectName: "keyboardRing"
            anchors.fill: parent
            anchors.margins: Theme.spacingSmall
            color: "transparent"
            radius: Theme.cornerRadius
            border.width: Theme.focusWidth
            border.color: Theme.accent
        }
    }
}
