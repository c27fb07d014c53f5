import QtQuick
import QtQuick.Controls
import RarezoRurozo.Common

// The menu of an item card: played or unplayed, and into or out of the favourites, each offered when
// it changes something. Entries a card adds come after these.
Menu {
    id: root

    property var item: null

    MenuItem {
        text: Strings.text("MarkAsPlayed")
        visible: root.item !== null && !root.item.isPlayed
        height: visible ? implicitHeight : 0
        onTriggered: root.item.markAsPlayedCommand.execute()
    }
    MenuItem {
        text: Strings.text("MarkAsNotPlayed")
        visible: root.item !== null && root.item.isPlayed
        height: visible ? implicitHeight : 0
        onTriggered: root.item.markAsUnplayCommand.execute()
    }
    MenuItem {
        text: Strings.text("MarkAsFavorite")
        visible: root.item !== null && !root.item.isFavorited
        height: visible ? implicitHeight : 0
        onTriggered: root.item.markAsFavoriteCommand.execute()
    }
    MenuItem {
        text: Strings.text("MarkAsUnfavorite")
        visible: root.item !== null && root.item.isFavorited
        height: visible ? implicitHeight : 0
        onTriggered: root.item.removeFavoriteCommand.execute()
    }
}
