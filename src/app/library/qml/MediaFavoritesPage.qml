import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The favourites of a media server: rows of episodes, movies, series and people, each with a link to
// its full list. Loads when shown; the navigation's refreshes are throttled by the view model.
Item {
    id: page

    property MediaFavoritesPageViewModel viewModel: ViewModels.get("MediaFavoritesPageViewModel") as MediaFavoritesPageViewModel
    readonly property real cardScale: width >= 1800 ? 1.25 : 1

    function initialize() { if (viewModel) viewModel.pageInitialize() }
    function refresh(force) { if (viewModel) viewModel.pageRefresh(force) }
    function openList(pageKey) { if (viewModel) viewModel.openList(pageKey) }

    Component.onCompleted: initialize()
    // The page's focus goes to its scrolling view, which the keys scroll; Tab goes on to its rows.
    onActiveFocusChanged: if (activeFocus && view.visible) view.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        PageHeader {
            Layout.fillWidth: true
            title: Strings.text("Favorites")
            onRefresh: page.refresh(true)
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            LoadingWidget {
                objectName: "loading"
                anchors.centerIn: parent
                visible: page.viewModel !== null && page.viewModel.isLoading
                text: Strings.text("Loading")
            }
            EmptyHolder {
                objectName: "empty"
                anchors.centerIn: parent
                width: Math.min(parent.width, 480)
                visible: page.viewModel !== null && page.viewModel.isNoData && !page.viewModel.isLoading
                         && !page.viewModel.isFailed
                emoji: "\u2665"
                title: Strings.text("NoFavorites")
                description: Strings.text("NoFavoritesDescription")
            }
            EmptyHolder {
                objectName: "failed"
                anchors.centerIn: parent
                width: Math.min(parent.width, 480)
                visible: page.viewModel !== null && page.viewModel.isFailed && !page.viewModel.isLoading
                emoji: "\u{1F615}"
                title: Strings.text("FavoritesLoadFailed")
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
            PageFlickable {
                id: view
                objectName: "view"
                onVisibleChanged: if (visible && page.activeFocus) forceActiveFocus()
                // Cards at whole pixels, as CardGridView keeps them.
                pixelAligned: true
                anchors.fill: parent
                visible: page.viewModel !== null && !page.viewModel.isLoading && !page.viewModel.isFailed
                contentWidth: width
                contentHeight: rows.implicitHeight
                clip: true
                ScrollBar.vertical: ScrollBar {
                    id: bar
                    objectName: "pageScrollBar"
                }

                // The rows leave a gutter on the right for the scroll bar.
                ColumnLayout {
                    id: rows
                    width: view.width - bar.width - Theme.spacingSmall
                    spacing: Theme.spacingXLarge

                    HomeRow {
                        objectName: "episodeRow"
                        Layout.fillWidth: true
                        visible: page.viewModel !== null && (!page.viewModel.isEpisodesEmpty || page.viewModel.isEpisodesFailed)
                        failed: page.viewModel !== null && page.viewModel.isEpisodesFailed
                        onRetry: page.viewModel.refreshCommand.execute()
                        retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                        title: Strings.text("FavoriteEpisode")
                        linkText: Strings.text("ShowAll")
                        onLinkClicked: page.openList("MediaFavoriteEpisodePage")
                        model: page.viewModel ? page.viewModel.episodes : null
                        cardKind: "episode"
                        cardWidth: 260 * page.cardScale
                        cardHeight: cardWidth / Theme.backdropRatio + 64
                    }
                    HomeRow {
                        objectName: "movieRow"
                        Layout.fillWidth: true
                        visible: page.viewModel !== null && (!page.viewModel.isMoviesEmpty || page.viewModel.isMoviesFailed)
                        failed: page.viewModel !== null && page.viewModel.isMoviesFailed
                        onRetry: page.viewModel.refreshCommand.execute()
                        retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                        title: Strings.text("FavoriteMovie")
                        linkText: Strings.text("ShowAll")
                        onLinkClicked: page.openList("MediaFavoriteMoviePage")
                        model: page.viewModel ? page.viewModel.movies : null
                        cardWidth: 160 * page.cardScale
                        cardHeight: (cardWidth - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
                    }
                    HomeRow {
                        objectName: "seriesRow"
                        Layout.fillWidth: true
                        visible: page.viewModel !== null && (!page.viewModel.isSeriesEmpty || page.viewModel.isSeriesFailed)
                        failed: page.viewModel !== null && page.viewModel.isSeriesFailed
                        onRetry: page.viewModel.refreshCommand.execute()
                        retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                        title: Strings.text("FavoriteSeries")
                        linkText: Strings.text("ShowAll")
                        onLinkClicked: page.openList("MediaFavoriteSeriesPage")
                        model: page.viewModel ? page.viewModel.series : null
                        cardWidth: 160 * page.cardScale
                        cardHeight: (cardWidth - 2 * Theme.spacingSmall) / Theme.posterRatio + 60
                    }
                    HomeRow {
                        objectName: "peopleRow"
                        Layout.fillWidth: true
                        visible: page.viewModel !== null && (!page.viewModel.isPeopleEmpty || page.viewModel.isPeopleFailed)
                        failed: page.viewModel !== null && page.viewModel.isPeopleFailed
                        onRetry: page.viewModel.refreshCommand.execute()
                        retrying: page.viewModel !== null && page.viewModel.refreshCommand.isRunning
                        title: Strings.text("FavoritePeople")
                        linkText: Strings.text("ShowAll")
                        onLinkClicked: page.openList("MediaFavoritePeoplePage")
                        model: page.viewModel ? page.viewModel.people : null
                        cardKind: "people"
                        cardWidth: 140 * page.cardScale
                        cardHeight: cardWidth + 56
                    }
                }
            }
        }
    }
}
