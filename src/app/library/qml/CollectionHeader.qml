import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library
import RarezoRurozo.Common

// The header of a collection page: its name, the sub-views as icon cards (the name as tooltip; hidden
// while the collection loads), the sort button of the list shown (a sub-view's, or the folder's) and
// the refresh button, which waits while a further page loads.
RowLayout {
    id: root

    property MediaCollectionPageViewModel viewModel: null

    spacing: Theme.spacing

    Label {
        textFormat: Text.PlainText
        objectName: "title"
        Layout.fillWidth: true
        Layout.minimumWidth: 80
        text: root.viewModel ? root.viewModel.name : ""
        font: Theme.subtitleFont
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
    Row {
        objectName: "subViews"
        spacing: Theme.spacingSmall
        visible: root.viewModel !== null && !root.viewModel.isLoading && root.viewModel.currentSubView !== null
        Repeater {
            model: root.viewModel ? root.viewModel.subViews : []
            delegate: SubViewCard {
                required property var modelData
                subView: modelData as CollectionSubViewViewModel
            }
        }
    }
    FilterButton {
        objectName: "filterButton"
        filters: root.viewModel ? root.viewModel.currentFilters : []
    }
    ToolButton {
        objectName: "refreshButton"
        enabled: root.viewModel !== null && !root.viewModel.isIncrementalLoading
        onClicked: root.viewModel.refreshCommand.execute()
        Accessible.name: Strings.text("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: Strings.text("Refresh")
        ToolTip.delay: 500
        contentItem: KitIcon {
            name: "Refresh"
            size: 16
            color: parent.enabled ? Theme.textPrimary : Theme.textDisabled
        }
    }
}
