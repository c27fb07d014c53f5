import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A titled horizontal row of cards that scrolls a view at a time by its left and right buttons. The
// buttons show only when the row can scroll; the left one works away from the start, the right one
// while cards lie beyond the view. They are checked when the row rests, resizes, and half a second
// after the list changed. cardKind picks the card: "product", "record", "episode", "people" or
// "collection" (slimTiles: the compact library tiles). A row whose last load failed (failed) says so
// in place of its cards, with a retry, and shows neither its link nor its buttons until it loads. Its
// cards are made once cardsAllowed (the page lets what lies above come first); from then on they stay.
// The cards are one stop of Tab (CardRowView); its Try again turns while the retry runs (retrying).
ColumnLayout {
    id: root

    property string title
    property string linkText
    property var model: null
    property string cardKind: "product"
    property real cardWidth: 160
    property real cardHeight: 280
    property bool slimTiles: false
    // Library tiles write their names over their pictures.
    property bool tileTitles: true
    property bool failed: false
    property bool retrying: false
    property bool cardsAllowed: true
    // Follows cardsAllowed until it first turns true, then stays.
    property bool cardsMade: cardsAllowed
    readonly property alias view: list
    signal linkClicked()
    signal retry()

    // The buttons keep their place in the header and fade out when the row cannot scroll.
    property bool scrollable: false
    function checkButtons() {
        scrollable = list.contentWidth > list.width + 1
        leftButton.enabled = scrollable && list.contentX - list.originX > 1
        rightButton.enabled = scrollable && list.contentWidth > list.contentX - list.originX + list.width + 1
    }
    function scrollBy(delta) {
        const max = Math.max(0, list.contentWidth - list.width)
        const target = Math.min(max, Math.max(0, list.contentX - list.originX + delta))
        scroll.to = target + list.originX
        scroll.restart()
    }

    spacing: Theme.spacing
    onWidthChanged: checkButtons()
    onCardsAllowedChanged: if (cardsAllowed) cardsMade = true
    // Try again pressed with the keyboard on it keeps the keyboard while its retry runs, hidden as the
    // failure goes (the row may hide a moment too: the page leaves the focus there while
    // keyboardWaits), and hands it to the cards once they come.
    property bool keyboardWaits: false
    readonly property bool cardsCame: !failed && visible && list.count > 0
    onCardsCameChanged: {
        if (!cardsCame || !keyboardWaits) return
        keyboardWaits = false
        if (retryButton.activeFocus) list.forceActiveFocus()
    }
    onRetryingChanged: if (!retrying) keyboardWaits = false

    Timer {
        id: recheck
        interval: 500
        onTriggered: root.checkButtons()
    }
    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onCountChanged() { recheck.restart() }
    }
    Component.onCompleted: recheck.restart()

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing

        Label {
            textFormat: Text.PlainText
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: root.title
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "linkButton"
            visible: root.linkText !== "" && !root.failed
            text: root.linkText
            onClicked: root.linkClicked()
            contentItem: Label {
                textFormat: Text.PlainText
                text: root.linkText
                font: Theme.bodyFont
                color: Theme.accentInk
                verticalAlignment: Text.AlignVCenter
            }
        }
        ToolButton {
            id: leftButton
            objectName: "scrollLeftButton"
            visible: !root.failed
            // The arrows of the keyboard move the row's cards.
            focusPolicy: Qt.NoFocus
            opacity: root.scrollable ? 1 : 0
            enabled: false
            onClicked: root.scrollBy(-list.width)
            Accessible.name: "\u2039"
            contentItem: KitIcon {
                name: "ChevronLeft"
                color: parent.enabled ? Theme.textPrimary : Theme.textDisabled
            }
        }
        ToolButton {
            id: rightButton
            objectName: "scrollRightButton"
            visible: !root.failed
            focusPolicy: Qt.NoFocus
            opacity: root.scrollable ? 1 : 0
            enabled: false
            onClicked: root.scrollBy(list.width)
            Accessible.name: "\u203a"
            contentItem: KitIcon {
                name: "ChevronRight"
                color: parent.enabled ? Theme.textPrimary : Theme.textDisabled
            }
        }
    }

    RowLayout {
        objectName: "rowFailure"
        Layout.fillWidth: true
        visible: root.failed
        spacing: Theme.spacing
        Label {
            textFormat: Text.PlainText
            objectName: "rowFailureText"
            Layout.fillWidth: true
            text: Strings.text("RowLoadFailed")
            font: Theme.bodyFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        RetryButton {
            id: retryButton
            objectName: "rowRetry"
            text: Strings.text("Retry")
            running: root.retrying
            onRetry: {
                root.keyboardWaits = activeFocus && root.model !== null
                root.retry()
            }
        }
    }

    CardRowView {
        id: list
        objectName: "rowList"
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        visible: !root.failed
        Layout.fillWidth: true
        // The lift's room above the cards (its cells stand that much lower), the row that much
        // higher: a hovered card rises out of its place, and the row clips; at rest the cards stay
        // where they were.
        Layout.topMargin: -KitLayout.cardLift
        Layout.preferredHeight: root.cardHeight + KitLayout.cardLift
        cellTop: KitLayout.cardLift
        spacing: Theme.spacing
        clip: true
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        model: root.cardsMade ? root.model : null
        onContentWidthChanged: recheck.restart()
        onMovementEnded: root.checkButtons()
        // The keys move it too.
        onContentXChanged: if (!scroll.running) root.checkButtons()
        // A key moved the mark while the row scrolled: the scroll ends where the mark shows.
        onCurrentIndexChanged: if (scroll.running) {
            scroll.stop()
            positionViewAtIndex(currentIndex, ListView.Contain)
            root.checkButtons()
        }

        NumberAnimation {
            id: scroll
            target: list
            property: "contentX"
            duration: 250
            easing.type: Easing.OutCubic
            onFinished: root.checkButtons()
        }

        // The linter of Qt 6.4 cannot see the ids around a delegate: the lines that use them say so.
        // Cards are made a few at a time between frames, so that what lies above them (the suggestions)
        // shows without waiting for every row.
        delegate: Loader {
            id: cell
            required property var item
            asynchronous: true
            y: KitLayout.cardLift
            width: root.cardWidth // qmllint disable unqualified
            height: root.cardHeight // qmllint disable unqualified
            sourceComponent: root.cardKind === "record" ? recordCard // qmllint disable unqualified
                           : root.cardKind === "episode" ? episodeCard // qmllint disable unqualified
                           : root.cardKind === "people" ? peopleCard // qmllint disable unqualified
                           : root.cardKind === "collection" ? collectionTile : productCard // qmllint disable unqualified
            Component {
                id: productCard
                ProductCard { item: cell.item } // qmllint disable unqualified
            }
            Component {
                id: recordCard
                RecordCard { item: cell.item } // qmllint disable unqualified
            }
            Component {
                id: episodeCard
                EpisodeCard { item: cell.item } // qmllint disable unqualified
            }
            Component {
                id: collectionTile
                CollectionTile {
                    item: cell.item // qmllint disable unqualified
                    slim: root.slimTiles // qmllint disable unqualified
                    titleVisible: root.tileTitles // qmllint disable unqualified
                }
            }
            Component {
                id: peopleCard
                PeopleCard { item: cell.item } // qmllint disable unqualified
            }
        }
    }
}
