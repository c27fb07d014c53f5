import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A vertical scroller that asks for more items when the user nears the end, and tells the rest of
// the interface (ScrollState.isScrollIdle) whether a scroll is still moving.
Item {
    id: root

    default property alias element: view.flickableData
    property Command loadMoreCommand: null
    readonly property alias view: view

    // Qt 6.4's linter takes Qt.callLater for a QJSValue property: its "type" warning is off per line.
    function checkItemsCount() { Qt.callLater(d.check) } // qmllint disable type
    function delayCheckItems() { delayTimer.restart() }
    function getScrollPosition() { return view.contentY }
    function delayScrollToPosition(position) { Qt.callLater(() => { view.contentY = position }) } // qmllint disable type

    QtObject {
        id: d
        function check() {
            if (root.loadMoreCommand && ScrollState.shouldLoadMore(view.contentHeight, view.height, view.contentY))
                root.loadMoreCommand.execute()
        }
    }

    Timer { id: delayTimer; interval: 500; onTriggered: root.checkItemsCount() }

    Flickable {
        id: view
        objectName: "View"
        anchors.fill: parent
        clip: true
        contentWidth: width
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        onMovingChanged: {
            ScrollState.isScrollIdle = !moving
            if (!moving) root.checkItemsCount()
        }
        onWidthChanged: if (ScrollState.shouldCheckOnResize(width)) root.checkItemsCount()
    }
}
