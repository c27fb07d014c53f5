import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// A person: the picture (the initial without one, or when it failed) with the favourite mark, and the
// name. With the immersive cover the name lies over the picture's foot, left, on up to two lines;
// without it the name sits centred on one line below the picture, on the picture's blurred foot.
// Either way the name is light on the picture's shade while a picture shows, and in the page's
// colours on the placeholder. Click opens the person's page; the menu adds to or removes from the
// favourites.
CardControl {
    id: card

    property var item: null
    property bool avatarReady: false
    // The host may leave the favourite mark out.
    property bool isFavoriteIconVisible: true
    readonly property bool immersive: item !== null && item.useImmersiveCover
    // The menu is made when first asked for: a row or grid makes dozens of cards, and most never open it.
    property Menu menu: null
    function openMenu(x, y) {
        if (!menu) menu = menuComponent.createObject(card) as Menu
        menu.popup(card, x, y)
    }

    padding: Theme.spacingSmall
    onClicked: if (item) item.activeCommand.execute()
    Accessible.name: item ? item.name : ""
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    ContextMenuArea {
        onRequested: (x, y) => card.openMenu(x, y)
    }

    contentItem: ColumnLayout {
        spacing: 0

        // No ids inside: the control creates its content item only when no instance replaces it.
        Rectangle {
            objectName: "pictureArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            Label {
                textFormat: Text.PlainText
                objectName: "holder"
                anchors.centerIn: parent
                visible: !card.avatarReady
                text: card.item && card.item.name.length > 0 ? card.item.name.charAt(0) : ""
                font.pixelSize: Math.max(16, Math.min(parent.width, parent.height) * 0.35)
                color: Theme.textSecondary
            }
            // With the immersive cover the name lies on the picture's blurred extension, its shade drawn
            // into the picture as it is decoded: no translucent layer over the picture in each frame.
            Loader {
                anchors.fill: parent
                sourceComponent: card.immersive ? blurAvatar : basicAvatar
            }
            Badge {
                objectName: "favoriteBadge"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                visible: card.isFavoriteIconVisible && card.item !== null && card.item.isFavorited
                text: "\u2665"
            }
            Item {
                objectName: "immersiveInfo"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: card.immersive
                height: parent.height / 2

                Label {
                    textFormat: Text.PlainText
                    objectName: "immersiveName"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Theme.spacing
                    text: card.item ? card.item.name : ""
                    font: Theme.bodyStrongFont
                    color: card.avatarReady ? "white" : Theme.textPrimary
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                }
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "name"
            Layout.fillWidth: true
            Layout.topMargin: card.avatarReady ? 0 : Theme.spacingSmall
            visible: !card.immersive
            padding: Theme.spacingSmall
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: card.avatarReady ? "white" : Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            background: Rectangle {
                objectName: "plainInfo"
                color: card.avatarReady ? Qt.rgba(0, 0, 0, 0.85) : "transparent"
                radius: Theme.cornerRadiusSmall
                clip: true

                // The foot of the picture, decoded a few pixels wide: a blur for free.
                BasicCoverImage {
                    anchors.fill: parent
                    visible: card.avatarReady
                    source: card.avatarReady && card.item ? card.item.avatar : ""
                    decodeWidth: 8
                    decodeHeight: Math.max(1, Math.round(8 * height / Math.max(1, width)))
                    verticalAlignment: Qt.AlignBottom
                    opacity: 0.45
                }
            }
        }
    }

    // Made from components: Qt 6.4's linter does not see the card's id in them.
    Component {
        id: blurAvatar
        FootImage {
            objectName: "avatar"
            source: card.item ? card.item.avatar : "" // qmllint disable unqualified
            shadeFoot: true
            visible: status === ImageEx.Ready
            onStatusChanged: card.avatarReady = status === ImageEx.Ready // qmllint disable unqualified
        }
    }
    Component {
        id: basicAvatar
        BasicCoverImage {
            objectName: "avatar"
            source: card.item ? card.item.avatar : "" // qmllint disable unqualified
            verticalAlignment: Qt.AlignTop
            visible: status === ImageEx.Ready
            onStatusChanged: card.avatarReady = status === ImageEx.Ready // qmllint disable unqualified
        }
    }
    Component {
        id: menuComponent
        KitMenu {
            MenuItem {
                text: Strings.text("MarkAsFavorite")
                visible: card.item !== null && !card.item.isFavorited // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.markAsFavoriteCommand.execute() // qmllint disable unqualified
            }
            MenuItem {
                text: Strings.text("MarkAsUnfavorite")
                visible: card.item !== null && card.item.isFavorited // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.removeFavoriteCommand.execute() // qmllint disable unqualified
            }
        }
    }
}
