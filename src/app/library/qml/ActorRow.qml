import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// A titled horizontal row of cards with paging buttons and a button that opens the full list. The
// cards are one stop of Tab (CardRowView).
ColumnLayout {
    id: root

    property string title
    property var model: null
    signal jump()

    function scrollTo(x) {
        scroll.to = x
        scroll.restart()
    }

    spacing: Theme.spacing

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: root.title
            font: Theme.subtitleFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "left"
            // The arrows of the keyboard move the row's cards.
            focusPolicy: Qt.NoFocus
            enabled: row.contentX > 1
            visible: row.contentWidth > row.width
            contentItem: KitIcon { name: "ChevronLeft"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
            onClicked: root.scrollTo(Math.max(0, row.contentX - row.width))
        }
        ToolButton {
            objectName: "right"
            focusPolicy: Qt.NoFocus
            enabled: row.contentX + row.width < row.contentWidth
            visible: row.contentWidth > row.width
            contentItem: KitIcon { name: "ChevronRight"; size: 16; color: parent.enabled ? Theme.textPrimary : Theme.textDisabled }
            onClicked: root.scrollTo(Math.min(row.contentWidth - row.width, row.contentX + row.width))
        }
        ToolButton {
            objectName: "jump"
            contentItem: KitIcon { name: "ChevronRight"; size: 16; color: Theme.accentInk }
            onClicked: root.jump()
        }
    }
    CardRowView {
        id: row
        objectName: "rowList"
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        Layout.fillWidth: true
        // The lift's room above the cards (its cells stand that much lower), the row that much
        // higher: a hovered card rises out of its place, and the row clips; at rest the cards stay
        // where they were.
        Layout.topMargin: -KitLayout.cardLift
        Layout.preferredHeight: 160 / Theme.posterRatio + 64 + KitLayout.cardLift
        cellTop: KitLayout.cardLift
        clip: true
        spacing: Theme.spacing
        leftMargin: Theme.spacingLarge
        rightMargin: Theme.spacingLarge
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        // A key moved the mark while the row scrolled: the scroll ends where the mark shows.
        onCurrentIndexChanged: if (scroll.running) {
            scroll.stop()
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
        // Only the buttons animate: the keys move the row at once, so that the card moved to is in view.
        NumberAnimation {
            id: scroll
            target: row
            property: "contentX"
            duration: Theme.fadeDuration
        }
        delegate: Item {
            id: cell
            required property var item
            y: KitLayout.cardLift
            width: 160
            height: row.height - KitLayout.cardLift // qmllint disable unqualified
            ProductCard {
                anchors.fill: parent
                item: cell.item
            }
        }
    }
}
