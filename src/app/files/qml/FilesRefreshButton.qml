import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The refresh button beside a files page's path bar: runs the page's refresh command.
ToolButton {
    id: root

    property Command command: null

    enabled: command !== null && command.canExecute
    onClicked: command.execute()
    Accessible.name: Strings.text("Refresh")
    ToolTip.visible: hovered
    ToolTip.text: Strings.text("Refresh")
    ToolTip.delay: 500
    contentItem: KitIcon {
        name: "Refresh"
        size: 16
        color: root.enabled ? Theme.textPrimary : Theme.textDisabled
    }
}
