import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The card of a server item: a 2:3 cover (a mark of its kind without one) with the favourite, unplayed
// count, played and empty-series badges on it and a folder's marker, the title and the year below it, or over its
// foot on a dark shade when the item asks for the immersive cover. A host that hides the favourite icon
// (isFavoriteIconVisible false) gets the unplayed count alone in the badges' place. Click or Enter opens its page;
// right click or the menu key offers playing (videos) and the played and favourite marks.
CardControl {
    id: card

    property var item: null
    property bool isFavoriteIconVisible: true
    property bool coverReady: false
    property bool coverFailed: false
    // The mark of the item's kind shows where there is no cover to show: none, or one that failed.
    // While a cover loads the card shows its face alone (a grid makes a card with each row that comes
    // into view, and the mark of each would flash before its cover).
    readonly property bool coverMissing: item !== null && (coverFailed || String(item.cover) === "")
    readonly property bool immersive: item !== null && item.useImmersiveCover
    readonly property bool unplayed: item !== null && !item.isPlayed && item.unplayCount !== undefined && item.unplayCount > 0

    // The menu and the question are made when first asked for: a grid makes its cards as it
    // scrolls, and most of them never open either.
    property Menu menu: null
    property ConfirmDialog emptyQuestion: null
    function openMenu(x, y) {
        if (!menu) menu = menuComponent.createObject(card) as Menu
        menu.popup(card, x, y)
    }

    padding: Theme.spacingSmall
    // An empty series asks first; the answer goes with the command.
    onClicked: {
        if (!item) return
        if (item.isEmpty) {
            if (!emptyQuestion) emptyQuestion = questionComponent.createObject(card) as ConfirmDialog
            emptyQuestion.open()
        } else {
            item.activateCommand.execute()
        }
    }
    Accessible.name: item ? item.name : ""
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    ContextMenuArea {
        onRequested: (x, y) => card.openMenu(x, y)
    }

    // Placed by bindings, with no layout or positioner in a card: those place their items in the
    // frame's polish, and a change made there asks for one more frame (a grid that makes cards as it
    // scrolls drew two frames in five for that alone). Its texts are texts, not labels, which take
    // the style's font and palette for each.
    contentItem: Item {
        // Nothing in it reaches out of it: clipped, it is passed over by the wheel and the pointer
        // over another card (Qt Quick walks into every child of an item that does not clip).
        clip: true

        // No ids inside: the control creates its content item only when no instance replaces it.
        Rectangle {
            width: parent.width
            // Immersive: the picture takes the whole card, the texts lie on it.
            height: card.immersive ? parent.height : width / Theme.posterRatio
            radius: Theme.cornerRadiusSmall
            // The picture covers it all: the fill under it is not drawn.
            color: card.coverReady ? "transparent" : Theme.surfaceRaised

            Loader {
                objectName: "mark"
                anchors.fill: parent
                active: card.coverMissing
                visible: active
                sourceComponent: KitIcon {
                    name: card.item && card.item.symbol !== "" ? card.item.symbol : "Video" // qmllint disable unqualified
                    size: Math.max(24, width * 0.3)
                    color: Theme.textSecondary
                    opacity: 0.6
                }
            }
            // Asked and decoded at the pixels shown; the picture goes with the card. An immersive
            // card's texts lie on the cover's blurred extension, shaded as it is drawn.
            Loader {
                anchors.fill: parent
                sourceComponent: card.immersive ? blurCover : basicCover
            }
            // A folder keeps its marker over its picture (made only for a folder).
            Loader {
                objectName: "folderMarker"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.margins: Theme.spacingSmall
                active: card.coverReady && card.item !== null && card.item.isFolder
                visible: active
                sourceComponent: Rectangle {
                    width: 16 + Theme.spacingSmall * 2
                    height: width
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.72)

                    KitIcon {
                        anchors.centerIn: parent
                        name: "Folder"
                        size: 16
                        color: "white"
                    }
                }
            }
            // The marks, the texts over an immersive cover and the score are made only where a card
            // shows them: a grid makes its cards as it scrolls, and most of them show few. Here the
            // favourite, unplayed, played and empty marks, or where the host hides the favourite icon
            // the unplayed count alone.
            Loader {
                objectName: card.isFavoriteIconVisible ? "favoriteArea" : "alternativeArea"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                active: card.item !== null && (card.isFavoriteIconVisible ? card.item.isFavorited || card.unplayed
                                                                            || card.item.isPlayed || card.item.isEmpty
                                                                          : card.unplayed)
                sourceComponent: card.isFavoriteIconVisible ? marksComponent : unplayedComponent
            }
            // On the cover's foot: over an immersive cover's shade its texts and score, on a plain
            // cover the score alone.
            Loader {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: card.immersive ? Theme.spacing : Theme.spacingSmall
                // The texts as wide as the cover leaves them, the score as wide as it is.
                width: card.immersive ? parent.width - 2 * Theme.spacing : implicitWidth
                active: card.immersive || (card.item !== null && card.item.scoreText !== "")
                visible: active
                sourceComponent: card.immersive ? immersiveTexts : scoreBadge
            }
        }
        // Under a plain cover.
        Loader {
            y: width / Theme.posterRatio + Theme.spacingSmall
            width: parent.width
            active: !card.immersive
            visible: active
            sourceComponent: plainTexts
        }
    }

    // The loaders above take these: a grid makes its cards as it scrolls, and a card makes only what
    // it shows.
    Component {
        id: blurCover
        FootImage {
            objectName: "cover"
            shadeFoot: true
            source: !card.item || width <= 0 ? "" : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover // qmllint disable unqualified
            visible: status === ImageEx.Ready
            onStatusChanged: {
                card.coverReady = status === ImageEx.Ready // qmllint disable unqualified
                card.coverFailed = status === ImageEx.Error // qmllint disable unqualified
            }
        }
    }
    Component {
        id: basicCover
        BasicCoverImage {
            objectName: "cover"
            source: !card.item || width <= 0 ? "" : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover // qmllint disable unqualified
            visible: status === ImageEx.Ready
            onStatusChanged: {
                card.coverReady = status === ImageEx.Ready // qmllint disable unqualified
                card.coverFailed = status === ImageEx.Error // qmllint disable unqualified
            }
        }
    }
    Component {
        id: immersiveTexts
        Item {
            implicitHeight: year.visible ? year.y + year.height : name.y + name.height

            Badge {
                id: score
                objectName: "scoreBadge"
                visible: card.item !== null && card.item.scoreText !== "" // qmllint disable unqualified
                text: card.item ? "\u2605 " + card.item.scoreText : "" // qmllint disable unqualified
            }
            Text {
                id: name
                textFormat: Text.PlainText
                objectName: "immersiveName"
                y: score.visible ? score.height + 2 : 0
                width: parent.width
                text: card.item ? card.item.name : "" // qmllint disable unqualified
                font: Theme.bodyStrongFont
                color: card.coverReady ? "white" : Theme.textPrimary // qmllint disable unqualified
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            Text {
                id: year
                textFormat: Text.PlainText
                y: name.y + name.height + 2
                width: parent.width
                text: card.item ? card.item.year : "" // qmllint disable unqualified
                visible: text !== ""
                font: Theme.captionFont
                color: card.coverReady ? Qt.rgba(1, 1, 1, 0.8) : Theme.textSecondary // qmllint disable unqualified
                elide: Text.ElideRight
            }
        }
    }
    Component {
        id: scoreBadge
        Badge {
            text: card.item ? "\u2605 " + card.item.scoreText : "" // qmllint disable unqualified
        }
    }
    Component {
        id: plainTexts
        Item {
            implicitHeight: plainYear.visible ? plainYear.y + plainYear.height : plainName.height

            Text {
                id: plainName
                textFormat: Text.PlainText
                objectName: "name"
                width: parent.width
                text: card.item ? card.item.name : "" // qmllint disable unqualified
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: plainYear
                textFormat: Text.PlainText
                objectName: "year"
                y: plainName.height + Theme.spacingSmall
                width: parent.width
                visible: text !== ""
                text: card.item ? card.item.year : "" // qmllint disable unqualified
                font: Theme.captionFont
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }
    Component {
        id: marksComponent
        Row {
            spacing: Theme.spacingSmall

            Badge {
                objectName: "favoriteBadge"
                visible: card.item !== null && card.item.isFavorited // qmllint disable unqualified
                text: "\u2665"
            }
            Badge {
                objectName: "unplayedBadge"
                visible: card.unplayed // qmllint disable unqualified
                text: card.unplayed ? card.item.unplayCount : "" // qmllint disable unqualified
                accent: true
            }
            Badge {
                objectName: "playedBadge"
                visible: card.item !== null && card.item.isPlayed // qmllint disable unqualified
                text: "\u2713"
                accent: true
            }
            // A series without episodes.
            Badge {
                objectName: "emptyBadge"
                visible: card.item !== null && card.item.isEmpty // qmllint disable unqualified
                text: "\u2205"
            }
        }
    }
    Component {
        id: unplayedComponent
        Badge {
            objectName: "alternativeUnplayedBadge"
            text: card.unplayed ? card.item.unplayCount : "" // qmllint disable unqualified
            accent: true
        }
    }

    // Made from components: Qt 6.4's linter does not see the card's id in them.
    Component {
        id: questionComponent
        ConfirmDialog {
            objectName: "emptyQuestion"
            title: Strings.text("Tip")
            text: Strings.text("ProductItemEmpty")
            onConfirmed: card.item.activateCommand.execute(true) // qmllint disable unqualified
        }
    }

    Component {
        id: menuComponent
        KitMenu {
            id: entries
            MenuItem {
                objectName: "playEntry"
                text: Strings.text("Play")
                visible: card.item !== null && card.item.canPlay // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.playCommand.execute() // qmllint disable unqualified
            }
            MenuItem {
                text: Strings.text("MarkAsPlayed")
                visible: card.item !== null && !card.item.isPlayed // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.markAsPlayedCommand.execute() // qmllint disable unqualified
            }
            MenuItem {
                text: Strings.text("MarkAsNotPlayed")
                visible: card.item !== null && card.item.isPlayed // qmllint disable unqualified
                height: visible ? implicitHeight : 0
                onTriggered: card.item.markAsUnplayCommand.execute() // qmllint disable unqualified
            }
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
