import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library

// A suggested item on its backdrop: the logo (or the name), the year, the score and the overview over
// a shade at the foot. Click opens the item; right click or the menu key offers playing a video and
// the marks. compact hides the overview. The caption leaves room at its right (captionRightInset) or
// below it (captionBottomInset) for what its owner lays over the card's foot.
CardControl {
    id: card

    property var item: null
    property bool compact: false
    property real captionRightInset: 0
    property real captionBottomInset: 0
    property bool logoReady: false
    // The cover has come, failed or is not asked for: nothing of it is on its way.
    property int coverStatus: ImageEx.Null
    readonly property bool coverSettled: coverStatus === ImageEx.Ready || coverStatus === ImageEx.Error
                                         || !item || String(item.cover) === ""
    // The menu is made when first asked for: a row or grid makes dozens of cards, and most never open it.
    property Menu menu: null
    function openMenu(x, y) {
        if (!menu) menu = menuComponent.createObject(card) as Menu
        menu.popup(card, x, y)
    }

    padding: 0
    onClicked: if (item) item.activateCommand.execute()
    Accessible.name: item ? item.name : ""
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    ContextMenuArea {
        onRequested: (x, y) => card.openMenu(x, y)
    }

    contentItem: Item {
        clip: true
        Rectangle {
            anchors.fill: parent
            radius: Theme.cornerRadius
            color: Theme.surfaceRaised
        }
        // Kept on disk and decoded at the pixels shown, so a turn of the carousel asks for nothing again.
        // The shade under the caption is drawn into the picture as it is decoded: no translucent layer
        // over most of the card in each frame.
        FootImage {
            objectName: "cover"
            anchors.fill: parent
            source: card.item ? card.item.cover : ""
            shadeCaption: true
            visible: status === ImageEx.Ready
            onStatusChanged: card.coverStatus = status
        }
        // The same shade over the placeholder while no picture shows.
        Rectangle {
            objectName: "captionShade"
            anchors.fill: parent
            visible: card.coverStatus !== ImageEx.Ready
            gradient: Gradient {
                GradientStop { position: 0.3; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
            }
        }
        ColumnLayout {
            objectName: "caption"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacingLarge
            anchors.rightMargin: Theme.spacingLarge + card.captionRightInset
            anchors.bottomMargin: Theme.spacingLarge + card.captionBottomInset
            spacing: Theme.spacingSmall

            // The logo fitted into its box at the box's pixels, at its left; the box's size is given,
            // as the layout sizes it only once it shows.
            ImageEx {
                objectName: "titleImage"
                Layout.preferredHeight: Math.min(72, card.height * 0.22)
                Layout.preferredWidth: card.width * 0.5
                decodeWidth: Layout.preferredWidth
                decodeHeight: Layout.preferredHeight
                visible: status === ImageEx.Ready
                onStatusChanged: card.logoReady = status === ImageEx.Ready
                source: card.item ? card.item.titleImage : ""
                fillMode: ImageEx.PreserveAspectFit
                horizontalAlignment: Qt.AlignLeft
            }
            Label {
                textFormat: Text.PlainText
                objectName: "name"
                Layout.fillWidth: true
                visible: !card.logoReady
                text: card.item ? card.item.name : ""
                font: card.compact ? Theme.bodyStrongFont : Theme.subtitleFont
                color: "white"
                elide: Text.ElideRight
            }
            Row {
                spacing: Theme.spacingSmall
                Badge {
                    objectName: "year"
                    visible: card.item !== null && card.item.year !== ""
                    text: card.item ? card.item.year : ""
                }
                Badge {
                    objectName: "score"
                    visible: card.item !== null && card.item.scoreText !== ""
                    text: card.item ? "\u2605 " + card.item.scoreText : ""
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "overview"
                Layout.fillWidth: true
                visible: !card.compact && text !== ""
                text: card.item ? card.item.overview : ""
                font: Theme.bodyFont
                color: "#E0E0E0"
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        // The picture covers the card's edge, where other cards show the keyboard's focus.
        FocusRing {
            visible: card.visualFocus
        }
    }

    // Made from a component: Qt 6.4's linter does not see the card's id in it.
    Component {
        id: menuComponent
        MarksMenu {
            item: card.item // qmllint disable unqualified
            offersPlay: card.item !== null && card.item.canPlay // qmllint disable unqualified
        }
    }
}
