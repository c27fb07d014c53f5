import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls

// A button with a panel icon that flips `isHide`; pages bind `isHide` to their side column.
ToolButton {
    id: root

    property bool isHide: false
    property bool isInvertDirection: false

    implicitWidth: Theme.controlHeight + Theme.spacing
    implicitHeight: Theme.controlHeight + Theme.spacing
    Accessible.name: isHide ? KitStrings.get("Show") : KitStrings.get("Hide")
    contentItem: KitIcon {
        name: KitLayout.sideSplitIcon(root.isHide, root.isInvertDirection)
        size: 18
        color: Theme.textPrimary
    }
    onClicked: isHide = !isHide
}
