import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A full list of favourite episodes or people (MediaFavoriteListViewModel of the page key): a grid
// that loads the next page near its end and while the window is not full, a sort menu and refresh. A
// failed load says so with a retry; after it only the user asks again (a flick, the retry, the refresh).
Item {
    id: page

    property string pageKey
    property string title
    property var viewModel: ViewModels.get(pageKey + "ViewModel")
    readonly property bool people: viewModel !== null && viewModel.isPeople

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    function refresh(force) { if (viewModel) viewModel.refreshCommand.execute() }
    function checkLoadMore(byUser) {
        if (!viewModel || viewModel.items.isEnd || viewModel.isLoading || viewModel.isIncrementalLoading) return
        if (viewModel.isFailed && !byUser) return
        if (grid.contentHeight - grid.height - grid.contentY <= 240) viewModel.loadItemsCommand.execute()
    }

    Component.onCompleted: initialize()
    property bool movedSinceFailure: false
    readonly property bool failed: viewModel !== null && viewModel.isFailed
    onFailedChanged: movedSinceFailure = false
    // The page's focus goes to its grid, which scrolls by the keys.
    onActiveFocusChanged: if (activeFocus) grid.forceActiveFocus()

    Connections {
        target: page.viewModel
        function onItemsUpdated() { loadCheck.restart() }
    }
    Timer {
        id: loadCheck
        interval: 500
        onTriggered: page.checkLoadMore()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        PageHeader {
            Layout.fillWidth: true
            title: page.title
            filters: page.viewModel ? page.viewModel.filters : []
            refreshEnabled: page.viewModel !== null && !page.viewModel.isIncrementalLoading
            onRefresh: page.refresh(true)
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CardGridView {
                id: grid
                objectName: "grid"
                anchors.fill: parent
                // The lift's room above the first row, the grid that much higher: a hovered card
                // rises out of its place, and the grid clips; at rest the cards stay where they were.
                anchors.topMargin: -KitLayout.cardLift
                topMargin: KitLayout.cardLift
                clip: true
                onKeyScrolled: page.checkLoadMore(true)
                moreToLoad: page.viewModel !== null && !page.viewModel.items.isEnd && !page.viewModel.isFailed
                loadingMore: page.viewModel !== null && page.viewModel.isIncrementalLoading
                visible: page.viewModel !== null && !page.viewModel.isLoading
                model: page.viewModel ? page.viewModel.items : null
                readonly property real minCell: page.people ? 150 : 260
                readonly property int columns: Math.max(1, Math.floor(width / minCell))
                cellWidth: Math.floor(width / columns)
                cellHeight: page.people ? cellWidth + 56 : (cellWidth - 2 * Theme.spacingSmall) / Theme.backdropRatio + 72
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // As ItemGrid: a movement that began before a failure does not ask again as it ends.
                onMovementStarted: page.movedSinceFailure = true
                onMovementEnded: page.checkLoadMore(page.movedSinceFailure)
                onContentYChanged: if (!moving) page.checkLoadMore()
                delegate: Loader {
                    id: cell
                    required property var item
                    width: grid.cellWidth // qmllint disable unqualified
                    height: grid.cellHeight // qmllint disable unqualified
                    sourceComponent: page.people ? peopleCard : episodeCard // qmllint disable unqualified
                    Component {
                        id: episodeCard
                        EpisodeCard {
                            item: cell.item // qmllint disable unqualified
                        }
                    }
                    Component {
                        id: peopleCard
                        PeopleCard {
                            item: cell.item // qmllint disable unqualified
                        }
                    }
                }
                footer: Item {
                    width: grid.width // qmllint disable unqualified
                    height: page.viewModel && page.viewModel.isIncrementalLoading ? 56 : 0 // qmllint disable unqualified
                    LoadingWidget {
                        anchors.centerIn: parent
                        visible: parent.height > 0
                    }
                }
            }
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
                visible: page.viewModel !== null && page.viewModel.isNoItems && !page.viewModel.isLoading
                         && !page.viewModel.isFailed
                emoji: "\u2665"
                title: Strings.text("NoFavorites")
                description: Strings.text("NoFavoritesDescription")
            }
            EmptyHolder {
                objectName: "failed"
                anchors.centerIn: parent
                width: Math.min(parent.width, 480)
                visible: page.viewModel !== null && page.viewModel.isNoItems && !page.viewModel.isLoading
                         && page.viewModel.isFailed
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
                        onClicked: page.refresh(true) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
