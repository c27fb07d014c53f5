import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A continue-watching or next-up card: a wide cover with the watched share along its foot, the title
// and the episode or years below. Click opens the item's details or plays it (the setting); the
// menu offers the other of the two, the marks and, where the server keeps a resume list, hiding the
// item from it.
CardControl {
    id: card
    objectName: "recordCard"

    property var item: null
    property bool coverReady: false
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
        spacing: Theme.spacingSmall

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: width / Theme.backdropRatio
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                objectName: "placeholder"
                anchors.centerIn: parent
                visible: !card.coverReady
                name: "Video"
                size: Math.max(24, parent.height * 0.3)
                color: Theme.textSecondary
                opacity: 0.6
            }
            // Asked and decoded at the pixels shown; the picture goes with the card.
            BlurCoverImage {
                objectName: "cover"
                anchors.fill: parent
                source: !card.item || width <= 0 ? "" : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover
                visible: status === ImageEx.Ready
                onStatusChanged: card.coverReady = status === ImageEx.Ready
            }
            Row {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall
                Badge {
                    visible: card.item !== null && card.item.isFavorited
                    text: "\u2665"
                }
                Badge {
                    visible: card.item !== null && card.item.isPlayed
                    text: "\u2713"
                    accent: true
                }
            }
            Rectangle {
                objectName: "progress"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                height: 4
                width: card.item ? parent.width * Math.min(100, card.item.progress) / 100 : 0
                visible: card.item !== null && card.item.progress > 0
                color: Theme.accentInk
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "name"
            Layout.fillWidth: true
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Label {
            textFormat: Text.PlainText
            objectName: "subtitle"
            Layout.fillWidth: true
            text: card.item ? card.item.subtitle : ""
            visible: text !== ""
            font: Theme.captionFont
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
    }

    // Made from a component: Qt 6.4's linter does not see the card's id in it.
    Component {
        id: menuComponent
        MarksMenu {
            item: card.item // qmllint disable unqualified
            offersPlay: card.item !== null && card.item.clickOpensDetail // qmllint disable unqualified
            offersDetail: card.item !== null && !card.item.clickOpensDetail // qmllint disable unqualified
            MenuItem {
                objectName: "hideItem"
                text: Strings.text("HideInContinuePlay")
                visible: card.item !== null && card.item.canHide // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.hideCommand.execute() // qmllint disable unqualified
            }
        }
    }
}
