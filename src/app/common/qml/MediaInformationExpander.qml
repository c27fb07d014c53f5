import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// One stream of a media source in a list: a framed line with its kind and title that opens the
// technical facts below it.
Rectangle {
    id: root

    property var item: null
    property bool expanded: false

    implicitHeight: column.implicitHeight
    radius: Theme.cornerRadius
    color: Theme.surface
    border.color: Theme.stroke

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        AbstractButton {
            id: header
            objectName: "expanderHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + topPadding + bottomPadding
            padding: Theme.spacing + Theme.spacingSmall
            hoverEnabled: true
            onClicked: root.expanded = !root.expanded
            Accessible.name: typeName.text + " " + title.text
            background: Rectangle {
                radius: Theme.cornerRadius
                color: header.hovered ? Theme.surfaceHover : "transparent"
            }

            RowLayout {
                id: headerRow
                x: header.leftPadding
                y: header.topPadding
                width: header.availableWidth
                spacing: Theme.spacing
                KitIcon {
                    name: root.item && root.item.typeSymbol ? root.item.typeSymbol : ""
                    size: 16
                    color: Theme.accentInk
                    visible: name !== ""
                }
                TrimTextBlock {
                    id: typeName
                    objectName: "expanderTypeName"
                    Layout.maximumWidth: headerRow.width / 2
                    maxLines: 1
                    text: root.item && root.item.typeName ? root.item.typeName : ""
                    font: Theme.bodyStrongFont
                }
                TrimTextBlock {
                    id: title
                    objectName: "expanderTitle"
                    Layout.fillWidth: true
                    maxLines: 1
                    text: root.item && root.item.title ? root.item.title : ""
                    visible: text !== ""
                    color: Theme.textSecondary
                }
                Item {
                    Layout.fillWidth: true
                    visible: !title.visible
                }
                KitIcon {
                    name: root.expanded ? "ChevronUp" : "ChevronDown"
                    size: 14
                    color: Theme.textSecondary
                }
            }
        }
        MediaInformationContent {
            objectName: "expanderContent"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.bottomMargin: Theme.spacing + Theme.spacingSmall
            visible: root.expanded
            model: root.item ? root.item.items : null
        }
    }
}
