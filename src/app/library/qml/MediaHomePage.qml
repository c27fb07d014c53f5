import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The home page of a media server: the suggestions, continue watching, next up, the library tiles and
// a row of newest items per library, scrolling as one page. Loads when shown; the navigation's
// refreshes are throttled by the view model.
Item {
    id: page

    property MediaHomePageViewModel viewModel: ViewModels.get("MediaHomePageViewModel") as MediaHomePageViewModel
    readonly property bool narrow: content.width < 800
    readonly property real cardScale: content.width >= 1800 ? 1.25 : 1
    // The rows make their cards once the first load has shown the page and the suggestions' covers
    // have come (or failed) and been drawn, so that making dozens of cards does not hold back the first
    // pictures the page shows; at once without suggestions, and at the latest two seconds after the
    // page showed or when it is scrolled.
    property bool loadStarted: false
    readonly property bool loading: viewModel !== null && viewModel.isLoading
    onLoadingChanged: {
        if (loading) loadStarted = true
        else buildsAhead = false
    }
    // The suggestions' section (some milliseconds of the UI thread) is made while a load of the empty
    // page waits for the server, a turn after its requests have gone, rather than when their answer
    // comes: its covers are then asked that much sooner.
    property bool buildsAhead: false
    Timer {
        running: page.loading && !page.buildsAhead
        interval: 0
        onTriggered: page.buildsAhead = true
    }
    readonly property bool suggestionsSettled: viewModel !== null && !viewModel.isLoading
                                               && (loadStarted || viewModel.isInitialized)
                                               && (!viewModel.isRecommendVisible
                                                   || (recommendLoader.item !== null
                                                       && (recommendLoader.item as RecommendSection).picturesSettled))
    property bool rowsMayFill: false
    // Frames drawn since the suggestions settled (-1: not settled). The frame that shows their last
    // cover is drawn before the cards are made: the first frame swapped may have been synced before
    // that cover came, the second was not. A window that draws nothing lets the rows fill a moment
    // later.
    property int framesSinceSettled: -1
    onSuggestionsSettledChanged: {
        if (!suggestionsSettled || rowsMayFill) return
        if (!Window.window) {
            rowsMayFill = true
            return
        }
        framesSinceSettled = 0
        Window.window.update()
    }
    Connections {
        target: page.Window.window
        enabled: page.framesSinceSettled >= 0 && !page.rowsMayFill
        function onFrameSwapped() {
            if (++page.framesSinceSettled >= 2) page.rowsMayFill = true
            else page.Window.window.update()
        }
    }
    Timer {
        running: page.framesSinceSettled >= 0 && !page.rowsMayFill
        interval: 250
        onTriggered: page.rowsMayFill = true
    }
    Timer {
        running: !page.rowsMayFill && page.loadStarted && !page.loading
        interval: 2000
        onTriggered: page.rowsMayFill = true
    }

    function initialize() { if (viewModel) viewModel.pageInitialize() }
    function refresh(force) { if (viewModel) viewModel.pageRefresh(force) }

    Component.onCompleted: initialize()
    onNarrowChanged: if (viewModel) viewModel.isRecommendInNarrow = narrow

    LoadingWidget {
        objectName: "loading"
        anchors.centerIn: parent
        visible: page.viewModel !== null && page.viewModel.isLoading
        text: Strings.text("Loading")
    }
    EmptyHolder {
        objectName: "empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.viewModel !== null && page.viewModel.isEmpty && !page.viewModel.isLoading
                 && !page.viewModel.isFailed
        emoji: "\u{1F3E0}"
        title: Strings.text("HomeEmpty")
        description: Strings.text("HomeEmptyDescription")
    }
    EmptyHolder {
        objectName: "failed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.viewModel !== null && page.viewModel.isEmpty && !page.viewModel.isLoading
                 && page.viewModel.isFailed
        emoji: "\u{1F615}"
        title: Strings.text("HomeLoadFailed")
        description: Strings.text("HomeLoadFailedDescription")
        actionElement: Component {
            ThemeButton {
                objectName: "retry"
                text: Strings.text("Retry")
                highlighted: true
                // The button is made from a component, which sees the file's ids at run time; Qt 6.4's
                // linter calls them unqualified.
                onClicked: page.viewModel.refreshCommand.execute() // qmllint disable unqualified
            }
        }
    }

    // The page's focus goes to its scrolling view, which the keys scroll; Tab goes on to its rows.
    onActiveFocusChanged: if (activeFocus && view.visible) view.forceActiveFocus()

    PageFlickable {
        id: view
        objectName: "view"
        onVisibleChanged: if (visible && page.activeFocus) forceActiveFocus()
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        anchors.fill: parent
        visible: page.viewModel !== null && !page.viewModel.isLoading && !page.viewModel.isEmpty
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {
            id: bar
            objectName: "pageScrollBar"
        }
        onContentYChanged: if (contentY > 0) page.rowsMayFill = true

        // The right margin keeps the rows' buttons clear of the scroll bar.
        ColumnLayout {
            id: content
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: view.width - Theme.spacingLarge - Math.max(Theme.spacingLarge, bar.width + Theme.spacingSmall)
            spacing: Theme.spacingXLarge

            Loader {
                id: recommendLoader
                objectName: "recommendSection"
                Layout.fillWidth: true
                Layout.preferredHeight: content.width * (page.narrow ? 0.5 : 0.32)
                active: page.viewModel !== null && (page.viewModel.isRecommendVisible
                                                    || (page.viewModel.isLoading && page.buildsAhead))
                visible: active
                sourceComponent: RecommendSection {
                    viewModel: page.viewModel // qmllint disable unqualified
                    wide: !page.narrow // qmllint disable unqualified
                }
            }
            // Suggestions that could not be loaded say so in their place.
            HomeRow {
                objectName: "recommendRow"
                Layout.fillWidth: true
                visible: page.viewModel !== null && page.viewModel.isRecommendFailed && !page.viewModel.isRecommendVisible
                failed: true
                onRetry: page.viewModel.refreshCommand.execute()
                retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                title: Strings.text("RecommendEnabled")
            }
            HomeRow {
                objectName: "historyRow"
                Layout.fillWidth: true
                cardsAllowed: page.rowsMayFill
                visible: page.viewModel !== null && (!page.viewModel.isNoHistory || page.viewModel.isHistoryFailed)
                failed: page.viewModel !== null && page.viewModel.isHistoryFailed
                onRetry: page.viewModel.refreshCommand.execute()
                retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                title: Strings.text("ContinuePlay")
                model: page.viewModel ? page.viewModel.history : null
                cardKind: "record"
                cardWidth: 280 * page.cardScale
                cardHeight: cardWidth / Theme.backdropRatio + 64
            }
            HomeRow {
                objectName: "nextUpRow"
                Layout.fillWidth: true
                cardsAllowed: page.rowsMayFill
                visible: page.viewModel !== null && (page.viewModel.isNextUpVisible || page.viewModel.isNextUpFailed)
                failed: page.viewModel !== null && page.viewModel.isNextUpFailed
                onRetry: page.viewModel.refreshCommand.execute()
                retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                title: Strings.text("NextUp")
                model: page.viewModel ? page.viewModel.nextUp : null
                cardKind: "record"
                cardWidth: 280 * page.cardScale
                cardHeight: cardWidth / Theme.backdropRatio + 64
            }
            HomeRow {
                objectName: "collectionRow"
                Layout.fillWidth: true
                cardsAllowed: page.rowsMayFill
                visible: page.viewModel !== null && ((page.viewModel.isMediaCollectionVisible
                                                      && page.viewModel.collections.count > 0)
                                                     || page.viewModel.isCollectionsFailed)
                failed: page.viewModel !== null && page.viewModel.isCollectionsFailed
                onRetry: page.viewModel.refreshCommand.execute()
                retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                title: Strings.text("MyMedia")
                model: page.viewModel ? page.viewModel.collections : null
                cardKind: "collection"
                slimTiles: page.viewModel !== null && page.viewModel.useSlimCollectionLayout
                tileTitles: page.viewModel === null || page.viewModel.isMediaCollectionTitleVisible
                cardWidth: (slimTiles ? 200 : 260) * page.cardScale
                cardHeight: slimTiles ? 48 : cardWidth / Theme.backdropRatio
            }
            Repeater {
                model: page.viewModel ? page.viewModel.sections : null
                delegate: HomeRow {
                    id: section
                    required property var item
                    objectName: "sectionRow"
                    Layout.fillWidth: true
                    cardsAllowed: page.rowsMayFill // qmllint disable unqualified
                    title: item ? item.name : ""
                    linkText: Strings.text("ShowAll")
                    onLinkClicked: item.showDetailCommand.execute()
                    failed: item ? item.isFailed : false
                    onRetry: page.viewModel.refreshCommand.execute() // qmllint disable unqualified
                    retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning // qmllint disable unqualified
                    model: item ? item.items : null
                    cardWidth: 160 * page.cardScale // qmllint disable unqualified
                    cardHeight: (cardWidth - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
                }
            }
        }
    }
}
