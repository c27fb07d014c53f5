import QtQuick

// Shows the pages of a frame model (MainFrame or OverlayFrame) in one cell: each row's page is
// created once and only the visible one shows.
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
            onLoaded: if (item && item.setParameter) item.setParameter(parameter)
            onParameterChanged: if (item && item.setParameter) item.setParameter(parameter)

            Connections {
                target: root.frame
                function onInitializeRequested(row) {
                    if (row === page.index && page.item && page.item.initialize) page.item.initialize()
                }
                function onRefreshRequested(row, force) {
                    if (row === page.index && page.item && page.item.refresh) page.item.refresh(force)
                }
                function onFocusRequested() {
                    if (page.visible && page.item) page.item.forceActiveFocus()
                }
            }
        }
    }
}
