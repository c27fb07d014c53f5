import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// An episode card: a wide cover with the watched share, "S1E5" and the duration over it, the episode
// and its series below. Click activates the entry where its owner says what that does, else opens
// the episode's details; the menu offers playing, the details, the marks and clearing the cached
// danmaku of the episode. A host may hide the played and favourite
// badges.
CardControl {
    id: card
    objectName: "episodeCard"

    property var item: null
    property bool coverReady: false
    property bool coverFailed: false
    // The mark shows where there is no picture to show: none, or one that failed (while one loads the
    // card shows its face alone: the mark of each card of a grid would flash before its picture).
    readonly property bool coverMissing: item !== null && (coverFailed || String(item.cover) === "")
    property bool isFavoriteIconVisible: true
    // The menu is made when first asked for: a row or grid makes dozens of cards, and most never open it.
    property Menu menu: null
    function openMenu(x, y) {
        if (!menu) menu = menuComponent.createObject(card) as Menu
        menu.popup(card, x, y)
    }

    padding: Theme.spacingSmall
    onClicked: {
        if (!item) return
        if (item.canActivate) item.activeCommand.execute()
        else item.goToProductPageCommand.execute()
    }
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

            Loader {
                objectName: "mark"
                anchors.fill: parent
                active: card.coverMissing
                visible: active
                sourceComponent: KitIcon {
                    name: "Video"
                    size: Math.max(24, height * 0.3)
                    color: Theme.textSecondary
                    opacity: 0.6
                }
            }
            // Asked and decoded at the pixels shown; the picture goes with the card.
            BasicCoverImage {
                objectName: "cover"
                anchors.fill: parent
                source: !card.item || width <= 0 ? "" : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover
                visible: status === ImageEx.Ready
                onStatusChanged: {
                    card.coverReady = status === ImageEx.Ready
                    card.coverFailed = status === ImageEx.Error
                }
            }
            Row {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall
                Badge {
                    objectName: "prefix"
                    text: card.item ? card.item.episodePrefix : ""
                }
                Badge {
                    objectName: "duration"
                    visible: text !== ""
                    text: card.item ? card.item.duration : ""
                }
            }
            Row {
                objectName: "badges"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall
                visible: card.isFavoriteIconVisible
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
            objectName: "seriesName"
            Layout.fillWidth: true
            text: card.item ? card.item.seriesName : ""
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
            offersPlay: true
            offersDetail: card.item !== null && card.item.canActivate // qmllint disable unqualified
            onAboutToShow: if (card.item) card.item.checkHasDanmakuCacheCommand.execute() // qmllint disable unqualified
            MenuItem {
                objectName: "clearDanmakuEntry"
                text: Strings.text("ClearDanmakuCache")
                visible: card.item !== null && card.item.hasDanmakuCache // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.clearDanmakuCacheCommand.execute() // qmllint disable unqualified
            }
        }
    }
}
