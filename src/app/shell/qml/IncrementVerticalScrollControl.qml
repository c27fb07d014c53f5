import QtQuick
import QtQuick.Controls
import RarezoRurozo.Common

// A vertical scroller that asks for more items when the user nears the end, and tells the rest of
// the interface (ScrollState.isScrollIdle) whether a scroll is still moving.
Item {
    id: root

    default property alias element: view.flickableData
    property var loadMoreCommand: null
    readonly property alias view: view

    function checkItemsCount() { Qt.callLater(d.check) }
    function delayCheckItems() { delayTimer.restart() }
    function getScrollPosition() { return view.contentY }
    function delayScrollToPosition(position) { Qt.callLater(() => { view.contentY = position }) }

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
