import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The card of a server item: a 2:3 cover (a mark of its kind without one) with the played, unplayed
// count and favourite badges on it, the title and the year below. Click or Enter opens its page;
// right click or the menu key offers the played and favourite marks.
CardControl {
    id: card

    property var item: null
    property bool coverReady: false

    padding: Theme.spacingSmall
    onClicked: if (item) item.activateCommand.execute()
    Accessible.name: item ? item.name : ""
    Keys.onMenuPressed: menu.popup(card, Theme.spacingLarge, card.height / 2)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.popup(card, point.position.x, point.position.y)
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall

        // No ids inside: the control creates its content item only when no instance replaces it.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: width / Theme.posterRatio
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                objectName: "mark"
                anchors.centerIn: parent
                visible: !card.coverReady
                name: card.item && card.item.isFolder ? "Folder" : "Video"
                size: Math.max(24, parent.width * 0.3)
                color: Theme.textSecondary
                opacity: 0.6
            }
            Image {
                objectName: "cover"
                anchors.fill: parent
                source: card.item ? card.item.cover : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: 300
                visible: status === Image.Ready
                onStatusChanged: card.coverReady = status === Image.Ready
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
                    objectName: "unplayedBadge"
                    visible: card.item !== null && !card.item.isPlayed && card.item.unplayCount !== undefined
                             && card.item.unplayCount > 0
                    text: card.item && card.item.unplayCount !== undefined ? card.item.unplayCount : ""
                    accent: true
                }
                Badge {
                    objectName: "playedBadge"
                    visible: card.item !== null && card.item.isPlayed
                    text: "\u2713"
                    accent: true
                }
            }
            Badge {
                objectName: "scoreBadge"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                visible: card.item !== null && card.item.scoreText !== ""
                text: card.item ? "\u2605 " + card.item.scoreText : ""
            }
        }
        Label {
            objectName: "name"
            Layout.fillWidth: true
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            objectName: "year"
            Layout.fillWidth: true
            text: card.item ? card.item.year : ""
            visible: text !== ""
            font: Theme.captionFont
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
    }

    Menu {
        id: menu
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
    }
}
