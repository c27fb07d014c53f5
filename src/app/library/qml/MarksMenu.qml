import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The menu of an item card: playing and opening the details where the card offers them, then played
// or unplayed, and into or out of the favourites, each offered when it changes something. Entries a
// card adds come after these.
KitMenu {
    id: root

    property var item: null
    // The card offers playing its item (a video) and opening its detail page from the menu.
    property bool offersPlay: false
    property bool offersDetail: false

    MenuItem {
        objectName: "playEntry"
        text: Strings.text("Play")
        visible: root.offersPlay && root.item !== null
        height: visible ? implicitHeight : 0
        onTriggered: root.item.playCommand.execute()
    }
    MenuItem {
        objectName: "detailEntry"
        text: Strings.text("OpenDetail")
        visible: root.offersDetail && root.item !== null
        height: visible ? implicitHeight : 0
        onTriggered: root.item.goToProductPageCommand.execute()
    }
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
