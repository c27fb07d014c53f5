import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Library

// A sub-view of a collection as a small card: its icon, in the accent colour while it is the one shown,
// its name as tooltip. A click shows it (the view model checks the card).
AppToggleCard {
    id: root

    property CollectionSubViewViewModel subView: null

    objectName: subView ? "subView_" + subView.kind : ""
    width: Theme.controlHeight + Theme.spacing
    height: Theme.controlHeight + Theme.spacing
    padding: 0
    radius: Theme.cornerRadiusSmall
    checked: subView !== null && subView.isSelected
    onClicked: if (subView) subView.activeCommand.execute()
    Accessible.name: subView ? subView.name : ""
    ToolTip.visible: hovered
    ToolTip.text: subView ? subView.name : ""
    ToolTip.delay: 500

    contentItem: Item {
        KitIcon {
            objectName: "subViewIcon"
            anchors.centerIn: parent
            name: root.subView ? root.subView.icon : ""
            size: 20
            color: root.checked ? Theme.accentInk : Theme.textPrimary
        }
    }
}
