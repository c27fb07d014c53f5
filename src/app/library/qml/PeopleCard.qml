import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A person: a round avatar (the initial without a picture) with the favourite mark, the name and the
// role. Click opens the person's page; the menu adds to or removes from the favourites.
CardControl {
    id: card

    property var item: null
    property bool avatarReady: false
    // The host may leave the favourite mark out.
    property bool isFavoriteIconVisible: true

    padding: Theme.spacingSmall
    onClicked: if (item) item.activeCommand.execute()
    Accessible.name: item ? item.name : ""
    Keys.onMenuPressed: menu.popup(card, Theme.spacingLarge, card.height / 2)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => menu.popup(card, point.position.x, point.position.y)
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(card.availableWidth, 120)
            Layout.preferredHeight: Layout.preferredWidth
            radius: width / 2
            color: Theme.surfaceRaised
            clip: true

            Label {
                anchors.centerIn: parent
                visible: !card.avatarReady
                text: card.item && card.item.name.length > 0 ? card.item.name.charAt(0) : ""
                font.pixelSize: parent.height * 0.4
                color: Theme.textSecondary
            }
            Image {
                objectName: "avatar"
                anchors.fill: parent
                source: card.item ? card.item.avatar : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: 200
                visible: status === Image.Ready
                onStatusChanged: card.avatarReady = status === Image.Ready
            }
            Badge {
                objectName: "favoriteBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: Theme.spacingSmall
                visible: card.isFavoriteIconVisible && card.item !== null && card.item.isFavorited
                text: "\u2665"
            }
        }
        Label {
            objectName: "name"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Label {
            objectName: "role"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.item ? card.item.role : ""
            visible: text !== "" && text !== "--"
            font: Theme.captionFont
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
    }

    Menu {
        id: menu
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
