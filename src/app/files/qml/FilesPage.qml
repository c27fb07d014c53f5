import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Files

// The files page of the configuration open: the path bar and a refresh button (local folders add
// the layout switch) above the current folder's subfolders and media files, as a list or, for local
// folders, as a grid of covers; or the reason the folder could not be listed and a retry. When an
// SMB server cannot be reached or refuses the sign-in, the reason and a retry replace the folder;
// the path bar and the refresh button stay, as they do while a folder loads.
Item {
    id: page
    objectName: "FilesPage"

    property FilesPageViewModel viewModel: ViewModels.get("FilesPageViewModel") as FilesPageViewModel
    readonly property bool hasLayout: viewModel !== null && viewModel.hasLayout
    readonly property bool isGrid: viewModel ? hasLayout && viewModel.isGridLayout : true

    // A state of the folder made from its file (by address, so that its types compile only then) the
    // first time it shows, kept after, centred and at most 480 wide.
    component StateSlot: Loader {
        required property bool shown
        required property string file
        property var initialProperties: ({})
        property bool made: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: shown && status === Loader.Ready
        active: shown || made
        onActiveChanged: if (active && !made) setSource(Qt.resolvedUrl(file), initialProperties)
        onLoaded: made = true
    }

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }
    // A folder listed in pages asks for the next one when a view of it comes near its end.
    function loadMoreNearEnd(view) {
        const left = view.originY + view.contentHeight - view.contentY - view.height
        if (viewModel && viewModel.hasMore && left <= 240) viewModel.loadMoreCommand.execute()
    }
    Component.onCompleted: initialize()
    // The page's focus goes to its grid or list.
    onActiveFocusChanged: if (activeFocus && body.item) (body.item as Item).forceActiveFocus()

    FolderUpShortcut {
        viewModel: page.viewModel
        active: page.visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            FilesPathBar {
                objectName: "pathBar"
                Layout.fillWidth: true
                segments: page.viewModel ? page.viewModel.segments : []
                onSegmentClicked: (data) => Qt.callLater(() => page.viewModel.loadPathCommand.execute(data))
            }
            FilesRefreshButton {
                objectName: "refresh"
                command: page.viewModel ? page.viewModel.refreshCommand : null
            }
            LayoutSwitch {
                objectName: "layoutSwitch"
                visible: page.hasLayout
                layoutType: page.viewModel ? page.viewModel.layoutType : 0
                onLayoutSelected: (value) => { if (page.viewModel) page.viewModel.layoutType = value }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: body
                objectName: "body"
                anchors.fill: parent
                // The list keeps the lift's room above its first card (its top margin) and reaches that
                // much higher; the grid's cells have that room already.
                anchors.topMargin: page.isGrid ? 0 : -KitLayout.cardLift
                sourceComponent: page.isGrid ? gridComponent : listComponent
            }
            EmptyHolder {
                objectName: "emptyHolder"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
                visible: page.viewModel !== null && page.viewModel.isItemsEmpty && !page.viewModel.isLoading
                emoji: "\u{1F4C2}"
                title: Strings.text("FolderEmpty")
                description: Strings.text("FolderEmptyDescription")
            }
            // The failure and loading states are made from their files when they first show, then kept:
            // most folders show neither, and a first frame compiles none of their controls.
            StateSlot {
                shown: page.viewModel !== null && page.viewModel.isLoadFailed && !page.viewModel.isLoading
                file: "FilesFailureHolder.qml"
                initialProperties: ({
                    objectName: "failureHolder",
                    description: Qt.binding(() => page.viewModel ? page.viewModel.failureText : "")
                })
                // The holder is made by address: the linter sees only an object.
                onLoaded: item.retry.connect(() => page.viewModel.refreshCommand.execute()) // qmllint disable type
            }
            StateSlot {
                shown: page.viewModel !== null && page.viewModel.isConnectFailed && !page.viewModel.isLoading
                file: "FilesFailureHolder.qml"
                initialProperties: ({
                    objectName: "connectFailedHolder",
                    emoji: "\u{1F50C}",
                    title: Qt.binding(() => page.viewModel ? page.viewModel.connectFailedTitle : ""),
                    description: Qt.binding(() => page.viewModel ? page.viewModel.failureText : ""),
                    signInText: Qt.binding(() => page.viewModel && page.viewModel.canSignInAgain ? Strings.text("ReSignIn") : "")
                })
                onLoaded: {
                    // qmllint disable type
                    item.retry.connect(() => page.viewModel.refreshCommand.execute())
                    item.signIn.connect(() => page.viewModel.signInAgain())
                    // qmllint enable type
                }
            }
            StateSlot {
                shown: page.viewModel !== null && page.viewModel.isLoading
                file: "qrc:/qt/qml/RarezoRurozo/Kit/LoadingWidget.qml"
                initialProperties: ({ objectName: "loading", text: Strings.text("Loading") })
            }
        }
    }

    Component {
        id: gridComponent
        // The keys of the library's grids: arrows, Enter, End, Home, Page Down and Page Up.
        CardGridView {
            id: grid
            objectName: "grid"
            // The cells leave a gutter on the right for the scroll bar.
            readonly property real usableWidth: width - gridBar.width - Theme.spacingSmall
            readonly property int columns: Math.max(1, Math.floor(usableWidth / 220))
            clip: true
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            model: page.viewModel ? page.viewModel.items : [] // qmllint disable unqualified
            cellWidth: Math.floor(usableWidth / columns)
            cellHeight: (cellWidth - 2 * Theme.spacing) / Theme.backdropRatio + Theme.bodySize * 2.9 + 4 * Theme.spacing
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: gridBar }
            // End follows a folder listed in pages to its last entry.
            moreToLoad: page.viewModel !== null && page.viewModel.hasMore // qmllint disable unqualified
            loadingMore: page.viewModel !== null && page.viewModel.isIncrementLoading // qmllint disable unqualified
            onKeyScrolled: page.loadMoreNearEnd(grid) // qmllint disable unqualified
            delegate: Item {
                id: cell
                required property var modelData
                width: (GridView.view as GridView).cellWidth
                height: (GridView.view as GridView).cellHeight
                LocalStorageGridItem {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingSmall
                    item: cell.modelData
                }
            }
        }
    }

    Component {
        id: listComponent
        // The keys of the grids in one column: Up and Down, Enter, the menu key, Home and End (End
        // follows a folder listed in pages to its last entry), Page Down and Page Up.
        CardGridView {
            id: list
            objectName: "list"
            clip: true
            // A hovered card rises out of its place, and the list clips: the first one keeps that
            // room (with the half gap above it in its cell), and the loader reaches that much higher,
            // so at rest the cards stay where they were.
            topMargin: KitLayout.cardLift - Theme.spacingSmall / 2
            // A cell holds its card and half a gap around it; the ring lies on the card's edge.
            cellWidth: width - listBar.width - Theme.spacingSmall
            cellHeight: 52 + Theme.spacingSmall
            ringInset: Theme.spacingSmall / 2
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            model: page.viewModel ? page.viewModel.items : [] // qmllint disable unqualified
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: listBar }
            moreToLoad: page.viewModel !== null && page.viewModel.hasMore // qmllint disable unqualified
            loadingMore: page.viewModel !== null && page.viewModel.isIncrementLoading // qmllint disable unqualified
            onKeyScrolled: loadMoreNearEnd()

            // Near the end of the list the next page is asked for; the list
            // keeps its place and its marked entry when the items grow (a new model would start at
            // the top, on the first entry).
            property real keptY: -1
            property int keptIndex: -1
            function loadMoreNearEnd() { page.loadMoreNearEnd(list) } // qmllint disable unqualified
            onContentYChanged: loadMoreNearEnd()
            onHeightChanged: loadMoreNearEnd()
            onModelChanged: {
                if (keptIndex > 0 && keptIndex < count) currentIndex = keptIndex
                if (keptY >= 0) contentY = keptY
                keptY = -1
                keptIndex = -1
            }
            Connections {
                target: page.viewModel // qmllint disable unqualified
                function onItemsAboutToGrow() {
                    list.keptY = list.contentY
                    list.keptIndex = list.currentIndex
                }
            }
            footer: Item {
                width: list.cellWidth // qmllint disable unqualified
                height: moreLoading.visible ? moreLoading.implicitHeight + 2 * Theme.spacing : 0
                LoadingWidget {
                    id: moreLoading
                    objectName: "moreLoading"
                    anchors.centerIn: parent
                    visible: page.viewModel !== null && page.viewModel.isIncrementLoading // qmllint disable unqualified
                }
            }
            delegate: Item {
                id: entry
                required property var modelData
                width: list.cellWidth // qmllint disable unqualified
                height: list.cellHeight // qmllint disable unqualified
                StorageItemRow {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingSmall / 2
                    item: entry.modelData
                    isLocal: page.viewModel !== null && page.viewModel.isLocal // qmllint disable unqualified
                }
            }
        }
    }
}
