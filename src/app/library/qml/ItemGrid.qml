import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A grid of item cards (a paged list model) with its loading, empty and failed states (the last with a
// retry; a failed next page says so under the cards, with its own retry). Asks for the next page (loadMore) when less than half a view of cards is left below, also
// while the grid moves, so that a wheel or a flick does not stop at the end of a page; and half a second
// after a page arrived while the cards do not fill the view.
FocusScope {
    id: root

    property var model: null
    property bool isLoading: false
    property bool isIncrementalLoading: false
    property bool isNoItems: false
    property bool isFailed: false
    property bool canLoadMore: true
    // The card of the list: "product", "genre" (genres and tags) or "episode".
    property string cards: "product"
    // What the empty list says.
    property string emptyTitle: Strings.text("LibraryNoItems")
    property string emptyDescription: Strings.text("LibraryNoItemsDescription")
    readonly property int cardWidth: 168
    readonly property int episodeWidth: 240
    signal loadMore()
    signal retry()
    // A next page failed while cards stand: the end of the grid says so and offers a retry.
    readonly property bool isMoreFailed: isFailed && !isNoItems && !isLoading

    // The retry of a failed next page asks for it again (the list's command is busy until it ends).
    function retryMore() {
        if (canLoadMore && model && !model.isEnd && !isLoading && !isIncrementalLoading) root.loadMore()
    }

    // Runs after each appended page (the view model's itemsUpdated).
    function itemsUpdated() { loadCheck.restart() }
    // After a failed load only the user asks again (a flick, the retry or the refresh), so a server
    // that keeps failing is not asked in a loop. A hidden grid asks for nothing: the page's flags it
    // shows are another list's (a page's other partition), whose next page it would load, or ask a
    // failing server for again.
    function checkLoadMore(byUser) {
        if (!visible || !canLoadMore || !model || model.isEnd || isLoading || isIncrementalLoading) return
        if (isFailed && !byUser) return
        if (grid.contentHeight - grid.height - grid.contentY <= Math.max(240, grid.height / 2)) root.loadMore()
    }

    onVisibleChanged: if (visible) loadCheck.restart()
    property bool movedSinceFailure: false
    onIsFailedChanged: movedSinceFailure = false
    Timer {
        id: loadCheck
        interval: 500
        onTriggered: root.checkLoadMore()
    }

    // The keys of CardGridView; the end asks for the next page.
    CardGridView {
        id: grid
        objectName: "grid"
        anchors.fill: parent
        // The scroll bar lies beside the cards, not over the last column.
        anchors.rightMargin: scrollBar.width
        clip: true
        onKeyScrolled: root.checkLoadMore(true)
        moreToLoad: root.canLoadMore && root.model !== null && !root.model.isEnd && !root.isFailed
        loadingMore: root.isIncrementalLoading
        visible: !root.isLoading
        model: root.model
        readonly property int columns: Math.max(1, Math.floor(width / (root.cards === "episode" ? root.episodeWidth
                                                                                                 : root.cardWidth)))
        cellWidth: Math.floor(width / columns)
        readonly property real cardWidth: cellWidth - 2 * Theme.spacingSmall
        cellHeight: root.cards === "genre" ? cardWidth / Theme.backdropRatio + 40
                    : root.cards === "episode" ? cardWidth / Theme.backdropRatio + 64
                    : cardWidth / Theme.posterRatio + 60
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: scrollBar
        // A movement that began before a next page failed is no ask to try again: the wheel or flick
        // that asked for the page would ask for it once more as it comes to rest.
        onMovementStarted: root.movedSinceFailure = true
        onMovementEnded: root.checkLoadMore(root.movedSinceFailure)
        onContentYChanged: root.checkLoadMore()
        onWidthChanged: if (width > 100) loadCheck.restart()
        // The linter of Qt 6.4 cannot see the ids around a delegate: the lines that use them say so.
        delegate: Item {
            id: cell
            required property var item
            width: grid.cellWidth // qmllint disable unqualified
            height: grid.cellHeight // qmllint disable unqualified
            Loader {
                anchors.fill: parent
                anchors.margins: Theme.spacingSmall
                // An episode entry of a list of products (a playlist) takes the episode card.
                sourceComponent: cell.item && cell.item.episodePrefix !== undefined ? episodeCard // qmllint disable unqualified
                                 : ({ genre: genreCard, episode: episodeCard })[root.cards] || productCard // qmllint disable unqualified
                Component {
                    id: productCard
                    ProductCard { item: cell.item } // qmllint disable unqualified
                }
                Component {
                    id: genreCard
                    GenreCard { item: cell.item } // qmllint disable unqualified
                }
                Component {
                    id: episodeCard
                    EpisodeCard { item: cell.item } // qmllint disable unqualified
                }
            }
        }
        // The next page: loading, or failed with a retry (the cards above stay).
        footer: Item {
            width: grid.width // qmllint disable unqualified
            height: root.isIncrementalLoading ? 56 // qmllint disable unqualified
                    : root.isMoreFailed ? moreFailure.implicitHeight + 2 * Theme.spacing : 0 // qmllint disable unqualified
            LoadingWidget {
                objectName: "moreLoading"
                anchors.centerIn: parent
                visible: root.isIncrementalLoading // qmllint disable unqualified
            }
            RowLayout {
                id: moreFailure
                objectName: "moreFailure"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.spacingSmall
                anchors.rightMargin: Theme.spacingSmall
                visible: root.isMoreFailed && !root.isIncrementalLoading // qmllint disable unqualified
                spacing: Theme.spacing
                Label {
                    textFormat: Text.PlainText
                    objectName: "moreFailureText"
                    Layout.fillWidth: true
                    text: Strings.text("MoreItemsLoadFailed")
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                ThemeButton {
                    objectName: "moreRetry"
                    text: Strings.text("Retry")
                    onClicked: root.retryMore() // qmllint disable unqualified
                }
            }
        }
    }
    ScrollBar {
        id: scrollBar
        objectName: "gridScrollBar"
        anchors.top: grid.top
        anchors.bottom: grid.bottom
        anchors.left: grid.right
        visible: grid.visible
        orientation: Qt.Vertical
        // On for the style, so that no fade of its own runs; shown while the grid moves or the bar is
        // used and hidden at once a while after: a fade would draw the whole window of cards again for
        // each of its steps, with the grid at rest.
        policy: ScrollBar.AlwaysOn
        opacity: shown ? 1 : 0
        property bool shown: false
        onActiveChanged: {
            if (active && size < 1) {
                shown = true
                hideDelay.stop()
            } else if (!active) {
                hideDelay.restart()
            }
        }
        Timer {
            id: hideDelay
            interval: 2450
            onTriggered: scrollBar.shown = false
        }
    }
    LoadingWidget {
        objectName: "loading"
        anchors.centerIn: parent
        visible: root.isLoading
        text: Strings.text("Loading")
    }
    EmptyHolder {
        objectName: "empty"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        visible: root.isNoItems && !root.isLoading && !root.isFailed
        emoji: "\u{1F3AC}"
        title: root.emptyTitle
        description: root.emptyDescription
    }
    EmptyHolder {
        objectName: "failed"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        visible: root.isNoItems && !root.isLoading && root.isFailed
        emoji: "\u{1F615}"
        title: Strings.text("LibraryLoadFailed")
        description: Strings.text("LibraryLoadFailedDescription")
        actionElement: Component {
            ThemeButton {
                objectName: "retry"
                text: Strings.text("Retry")
                highlighted: true
                // Made from a component, which sees the file's ids at run time; Qt 6.4's linter calls
                // them unqualified.
                onClicked: root.retry() // qmllint disable unqualified
            }
        }
    }
}
