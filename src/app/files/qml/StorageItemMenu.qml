import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The context menu of a storage item card. Entries show by the item's flags: add to the media
// library (not already there), show in the file manager and open with (local items), and remove
// (from the media library or the recently-played list, where the card stands in one).
KitMenu {
    id: menu

    property var item: null
    property bool isLocal: false

    MenuItem {
        objectName: "addToMediaLibrary"
        text: Strings.text("AddToMediaLibrary")
        visible: menu.item !== null && !menu.item.isInMediaLibrary
        height: visible ? implicitHeight : 0
        onTriggered: menu.item.addToMediaLibraryCommand.execute()
    }
    MenuItem {
        objectName: "openInFileExplorer"
        text: Strings.text("OpenInFileExplorer")
        visible: menu.isLocal
        height: visible ? implicitHeight : 0
        onTriggered: menu.item.openInFileExplorerCommand.execute()
    }
    MenuItem {
        objectName: "openWith"
        text: Strings.text("OpenWithOtherApp")
        visible: menu.isLocal && menu.item !== null && !menu.item.isFolder
        height: visible ? implicitHeight : 0
        onTriggered: menu.item.openWithCommand.execute()
    }
    MenuItem {
        objectName: "remove"
        text: menu.item !== null && menu.item.isInMediaLibrary ? Strings.text("RemoveFromLibrary")
                                                               : Strings.text("DeleteRecord")
        visible: menu.item !== null && (menu.item.isInRecent || menu.item.isInMediaLibrary)
        height: visible ? implicitHeight : 0
        onTriggered: menu.item.deleteCommand.execute()
    }
}
