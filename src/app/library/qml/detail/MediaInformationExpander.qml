import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// One stream of a media source in a list: its kind and title on a line that opens the technical facts
// below it.
ColumnLayout {
    id: root

    property var item: null
    property bool expanded: false

    spacing: Theme.spacingSmall

    ItemDelegate {
        objectName: "expanderHeader"
        Layout.fillWidth: true
        onClicked: root.expanded = !root.expanded
        contentItem: RowLayout {
            spacing: Theme.spacing
            KitIcon {
                name: root.item && root.item.typeSymbol ? root.item.typeSymbol : ""
                size: 16
                color: Theme.accent
                visible: name !== ""
            }
            TrimTextBlock {
                maxLines: 1
                text: root.item && root.item.typeName ? root.item.typeName : ""
                font: Theme.bodyStrongFont
            }
            TrimTextBlock {
                Layout.fillWidth: true
                maxLines: 1
                text: root.item && root.item.title ? root.item.title : ""
                visible: text !== ""
                color: Theme.textSecondary
            }
            KitIcon {
                name: root.expanded ? "ChevronUp" : "ChevronDown"
                size: 14
                color: Theme.textSecondary
            }
        }
    }
    MediaInformationContent {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingLarge
        Layout.rightMargin: Theme.spacingLarge
        visible: root.expanded
        model: root.item ? root.item.items : null
    }
}
