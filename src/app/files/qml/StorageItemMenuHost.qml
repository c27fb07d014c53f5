import QtQuick

// The context menu of a storage item card (StorageItemMenu, objectName "itemMenu"), made from its
// file on its first opening and kept: a folder makes a card per entry, most never open it, and the
// window's first frame compiles no menu.
QtObject {
    id: host

    // The card the menu opens over.
    required property Item card
    property var item: null
    property bool isLocal: false
    // Null until the first opening.
    property var menu: null

    function popup(x: real, y: real) {
        if (!menu) {
            const component = Qt.createComponent(Qt.resolvedUrl("StorageItemMenu.qml"))
            menu = component.createObject(card, { objectName: "itemMenu" })
            if (!menu) {
                console.warn(component.errorString())
                return
            }
            // Bound here: a binding among createObject's properties is given to a var property as
            // the function itself.
            menu.item = Qt.binding(() => host.item)
            menu.isLocal = Qt.binding(() => host.isLocal)
        }
        menu.popup(card, x, y)
    }
}
