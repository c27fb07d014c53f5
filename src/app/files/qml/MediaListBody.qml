import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The body of a media-library or recently-played page: the entries as a grid of covers (local
// pages in the grid layout) or as a list, with the empty-state holder and the loading indicator,
// which may show together. Only the view of the active layout exists.
Item {
    id: body

    property var viewModel: null
    property bool isLocal: false
    property string emptyTitle
    property string emptyDescription
    property string emptyEmoji: "\u{1F4DA}"
    property string loadingText: Strings.text("Loading")

    readonly property bool isGrid: isLocal && viewModel !== null && viewModel.isGridLayout
    readonly property var items: viewModel ? viewModel.items : null

    // Gives the keyboard focus to the view shown.
    function takeFocus() { if (view.item) (view.item as Item).forceActiveFocus() }

    Loader {
        id: view
        objectName: body.isGrid ? "gridRepeater" : "listRepeater"
        anchors.fill: parent
        // The list keeps the lift's room above its first card (its top margin) and reaches that much
        // higher; the grid's cells have that room already.
        anchors.topMargin: body.isGrid ? 0 : -KitLayout.cardLift
        sourceComponent: body.isGrid ? gridComponent : listComponent
    }
    EmptyHolder {
        objectName: "emptyHolder"
        anchors.centerIn: parent
        width: Math.min(parent.width, 520)
        visible: body.viewModel !== null && body.viewModel.isItemsEmpty
        emoji: body.emptyEmoji
        title: body.emptyTitle
        description: body.emptyDescription
    }
    LoadingWidget {
        objectName: "loading"
        anchors.centerIn: parent
        visible: body.viewModel !== null && body.viewModel.isLoading
        text: body.loadingText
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
            model: body.items // qmllint disable unqualified
            cellWidth: Math.floor(usableWidth / columns)
            cellHeight: (cellWidth - 2 * Theme.spacing) / Theme.backdropRatio + Theme.bodySize * 2.9 + 4 * Theme.spacing
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: gridBar }
            delegate: Item {
                id: cell
                required property var model
                width: (GridView.view as GridView).cellWidth
                height: (GridView.view as GridView).cellHeight
                LocalStorageGridItem {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingSmall
                    item: cell.model.item
                }
            }
        }
    }

    Component {
        id: listComponent
        // The keys of the grids in one column: Up and Down, Enter, the menu key, Home and End, Page
        // Down and Page Up.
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
            model: body.items // qmllint disable unqualified
            cacheBuffer: 400
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: listBar }
            delegate: Item {
                id: entry
                required property var model
                width: list.cellWidth // qmllint disable unqualified
                height: list.cellHeight // qmllint disable unqualified
                StorageItemRow {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingSmall / 2
                    item: entry.model.item
                    isLocal: body.isLocal // qmllint disable unqualified
                }
            }
        }
    }
}
