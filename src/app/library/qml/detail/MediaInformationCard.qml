import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// One stream of a media source as a card: its kind, its title and its technical facts.
Rectangle {
    id: root

    property var item: null

    radius: Theme.cornerRadius
    color: Theme.surface
    border.color: Theme.stroke
    implicitWidth: 260
    implicitHeight: column.implicitHeight + 2 * Theme.spacingLarge
    clip: true

    ColumnLayout {
        id: column
        x: Theme.spacingLarge
        y: Theme.spacingLarge
        width: parent.width - 2 * Theme.spacingLarge
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            KitIcon {
                name: root.item && root.item.typeSymbol ? root.item.typeSymbol : ""
                size: 16
                color: Theme.accentInk
                visible: name !== ""
            }
            TrimTextBlock {
                objectName: "typeName"
                Layout.fillWidth: true
                maxLines: 1
                text: root.item && root.item.typeName ? root.item.typeName : ""
                font: Theme.bodyStrongFont
            }
        }
        TrimTextBlock {
            objectName: "mediaTitle"
            Layout.fillWidth: true
            maxLines: 2
            text: root.item && root.item.title ? root.item.title : ""
            visible: text !== ""
            color: Theme.textSecondary
        }
        MediaInformationContent {
            Layout.fillWidth: true
            model: root.item ? root.item.items : null
        }
    }
}
