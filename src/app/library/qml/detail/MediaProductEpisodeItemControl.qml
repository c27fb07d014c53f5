import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// An episode of the season row: a 16:9 cover with its number, duration and marks, the name below.
// A click selects it for the play button, a double click plays it; the menu offers playing, the
// marks and (with danmaku on) the danmaku match.
AppToggleCard {
    id: card

    property var item: null
    property bool danmakuEnabled: false
    property bool coverFailed: false
    property bool coverReady: false

    padding: Theme.spacingSmall
    checked: item !== null && item.isSelected
    onClicked: if (item) item.activeCommand.execute()
    onDoubleClicked: if (item && item.playCommand) item.playCommand.execute()
    onItemChanged: coverFailed = false
    Accessible.name: item ? item.name : ""
    // Its row's menu key too.
    function openMenu(x, y) { menu.popup(card, x, y) }
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    ContextMenuArea {
        onRequested: (x, y) => menu.popup(card, x, y)
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: width / Theme.backdropRatio
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                objectName: "coverHolder"
                anchors.centerIn: parent
                visible: !card.coverReady || card.coverFailed
                name: "Video"
                size: Math.max(24, parent.height * 0.3)
                color: Theme.textSecondary
                opacity: 0.6
            }
            BasicCoverImage {
                objectName: "episodeCover"
                anchors.fill: parent
                source: card.item ? card.item.cover : ""
                visible: status === ImageEx.Ready && !card.coverFailed
                onStatusChanged: {
                    card.coverReady = status === ImageEx.Ready
                    if (status === ImageEx.Error) card.coverFailed = true
                }
            }
            Badge {
                objectName: "indexBadge"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                visible: card.item !== null && card.item.index > 0
                text: card.item ? card.item.index : ""
            }
            Badge {
                objectName: "durationBadge"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                visible: text !== ""
                text: card.item && card.item.duration ? card.item.duration : ""
            }
            Row {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall
                Badge {
                    objectName: "favoriteBadge"
                    visible: card.item !== null && card.item.isFavorited
                    text: "\u2665"
                }
                Badge {
                    objectName: "playedBadge"
                    visible: card.item !== null && card.item.isPlayed
                    text: "\u2713"
                    accent: true
                }
            }
        }
        TrimTextBlock {
            objectName: "episodeName"
            Layout.fillWidth: true
            maxLines: 1
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
        }
        Item { Layout.fillHeight: true }
    }

    KitMenu {
        id: menu
        onAboutToShow: if (card.item && card.danmakuEnabled && card.item.checkHasDanmakuCacheCommand) card.item.checkHasDanmakuCacheCommand.execute()
        MenuItem {
            objectName: "playEntry"
            text: Strings.text("Play")
            visible: card.item !== null && card.item.playCommand !== undefined
            height: visible ? implicitHeight : 0
            onTriggered: card.item.playCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsPlayed")
            visible: card.item !== null && !card.item.isPlayed
            height: visible ? implicitHeight : 0
            onTriggered: card.item.markAsPlayedCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsNotPlayed")
            visible: card.item !== null && card.item.isPlayed
            height: visible ? implicitHeight : 0
            onTriggered: card.item.markAsUnplayCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsFavorite")
            visible: card.item !== null && !card.item.isFavorited
            height: visible ? implicitHeight : 0
            onTriggered: card.item.markAsFavoriteCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsUnfavorite")
            visible: card.item !== null && card.item.isFavorited
            height: visible ? implicitHeight : 0
            onTriggered: card.item.removeFavoriteCommand.execute()
        }
        MenuItem {
            objectName: "matchDanmakuEntry"
            text: Strings.text("MatchDanmaku")
            visible: card.danmakuEnabled && card.item !== null
            height: visible ? implicitHeight : 0
            onTriggered: card.item.matchDanmakuCommand.execute()
        }
        MenuItem {
            objectName: "clearDanmakuEntry"
            text: Strings.text("ClearDanmakuCache")
            visible: card.danmakuEnabled && card.item !== null && card.item.hasDanmakuCache
                     && card.item.clearDanmakuCacheCommand !== undefined
            height: visible ? implicitHeight : 0
            onTriggered: card.item.clearDanmakuCacheCommand.execute()
        }
    }
}
