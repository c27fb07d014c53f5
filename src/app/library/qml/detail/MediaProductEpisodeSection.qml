import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The episodes of one season in a row of cards that keeps the selected episode in view: when the
// season is activated and at the row's first real size.
Item {
    id: root

    property var season: null
    property bool danmakuEnabled: false
    property bool firstSizePending: true
    readonly property alias row: row

    // The position of the first selected episode, or -1.
    function selectedIndex() {
        const list = row.view
        for (let i = 0; i < list.count; ++i) {
            const cell = list.itemAtIndex(i)
            const entry = cell ? cell.item : null
            if (entry && entry.isSelected) return i
        }
        return -1
    }
    // The keyboard comes into the row at the selected episode too.
    function scrollToSelection() {
        const index = selectedIndex()
        if (index < 0) return
        row.view.currentIndex = index
        row.centerOn(index)
    }
    // After the work already queued, so that the cards are laid out. Qt 6.4's linter takes
    // Qt.callLater for a QJSValue property: its "type" warning is off on the line.
    function checkSelectionScroll() { Qt.callLater(root.scrollToSelection) } // qmllint disable type

    implicitHeight: 240 / Theme.backdropRatio + 56

    Connections {
        target: root.season
        ignoreUnknownSignals: true
        function onItemActivated() { root.checkSelectionScroll() }
    }

    LoadingWidget {
        objectName: "episodesLoading"
        anchors.centerIn: parent
        visible: root.season !== null && root.season.isLoading
    }
    EmptyHolder {
        objectName: "noEpisodes"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        visible: root.season !== null && root.season.isNoItems && !root.season.isLoading
        title: Strings.text("NoEpisode")
        description: Strings.text("NoEpisodeDescription")
    }
    DetailRow {
        id: row
        objectName: "episodeRow"
        anchors.fill: parent
        visible: root.season !== null && !root.season.isNoItems
        cardWidth: 240
        cardHeight: root.implicitHeight
        spacing: 8
        model: root.season ? root.season.items : null
        onWidthChanged: if (width > 100 && root.firstSizePending) {
            root.firstSizePending = false
            root.checkSelectionScroll()
        }
        delegate: Item {
            id: cell
            required property var item
            readonly property alias card: card
            y: KitLayout.cardLift
            width: 240
            height: row.cardHeight // qmllint disable unqualified
            MediaProductEpisodeItemControl {
                id: card
                objectName: "episodeCard"
                anchors.fill: parent
                item: cell.item
                danmakuEnabled: root.danmakuEnabled // qmllint disable unqualified
            }
        }
    }
}
