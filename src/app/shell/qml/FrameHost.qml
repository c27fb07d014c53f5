import QtQuick

// Shows the pages of a frame model (MainFrame or OverlayFrame) in one cell: each row's page is
// created once and only the visible one shows. A row removed takes its page out of the window at once.
// A page that comes into view takes the keyboard focus (a page hands it to its grid), unless the user
// is typing elsewhere (the search box).
Item {
    id: root

    property var frame: null

    Repeater {
        model: root.frame
        delegate: Loader {
            id: page
            required property int index
            required property url source
            required property var parameter
            required property bool pageVisible

            anchors.fill: parent
            visible: pageVisible
            active: true
            Component.onCompleted: setSource(source)
            function takeFocus() {
                if (!visible || !item) return
                const typing = Window.activeFocusItem
                if (typing && "cursorPosition" in typing) return
                (item as Item).forceActiveFocus()
            }
            // Qt 6.4's linter takes Qt.callLater for a property.
            onVisibleChanged: if (visible) Qt.callLater(takeFocus) // qmllint disable type
            // Pages are of many types; each has the functions its registration promises, which the
            // linter cannot know.
            onLoaded: {
                if (item && item.setParameter) item.setParameter(parameter) // qmllint disable type
                if (visible) Qt.callLater(takeFocus) // qmllint disable type
            }
            onParameterChanged: if (item && item.setParameter) item.setParameter(parameter) // qmllint disable type

            Connections {
                // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                target: root.frame // qmllint disable unqualified
                function onInitializeRequested(row) {
                    if (row === page.index && page.item && page.item.initialize) page.item.initialize() // qmllint disable type
                }
                function onRefreshRequested(row, force) {
                    if (row === page.index && page.item && page.item.refresh) page.item.refresh(force) // qmllint disable type
                }
                function onFocusRequested() {
                    if (page.visible && page.item) (page.item as Item).forceActiveFocus()
                }
            }
        }
    }
}
