import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The header of a library page: the title, the sort menu and the refresh button.
RowLayout {
    id: root

    property string title
    property var filters: []
    property bool refreshEnabled: true
    property bool toolsVisible: true
    signal refresh()

    spacing: Theme.spacing

    Label {
        textFormat: Text.PlainText
        objectName: "title"
        Layout.fillWidth: true
        Layout.minimumWidth: 80
        text: root.title
        font: Theme.subtitleFont
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
    // The sort and refresh buttons; a page hides them while its first page loads.
    RowLayout {
        objectName: "tools"
        visible: root.toolsVisible
        spacing: Theme.spacing

        FilterButton {
            objectName: "filterButton"
            filters: root.filters
        }
        ToolButton {
            objectName: "refreshButton"
            enabled: root.refreshEnabled
            onClicked: root.refresh()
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
}
