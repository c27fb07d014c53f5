import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The sort menu of a list: one entry per filter, the active one checked with its direction. Picking
// the active filter again reverses it.
ToolButton {
    id: root

    property var filters: []

    visible: filters.length > 0
    onClicked: menu.open()
    Accessible.name: Strings.text("Sort")
    ToolTip.visible: hovered
    ToolTip.text: Strings.text("Sort")
    ToolTip.delay: 500
    contentItem: Label {
        text: "\u21C5 " + Strings.text("Sort")
        font: Theme.bodyFont
        color: Theme.textPrimary
        verticalAlignment: Text.AlignVCenter
    }

    Menu {
        id: menu
        y: root.height

        Repeater {
            model: root.filters
            delegate: MenuItem {
                required property var modelData
                objectName: "filter_" + modelData.id
                // The active filter carries its direction; the menu item keeps no checked state of its own.
                text: (modelData.isActivated ? "\u2713 " : "    ") + modelData.name
                      + (modelData.isActivated ? (modelData.isAscending ? "  \u2191" : "  \u2193") : "")
                enabled: modelData.activateCommand.canExecute
                onTriggered: modelData.activateCommand.execute()
            }
        }
    }
}
