import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls

// An icon beside a text.
LayoutItem {
    id: root

    property string symbol
    property string text
    property color iconColor: Theme.textSecondary

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: Theme.spacingSmall
        KitIcon {
            name: root.symbol
            size: 16
            color: root.iconColor
            visible: root.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            textFormat: Text.PlainText
            text: root.text
            font: Theme.bodyFont
            color: Theme.textPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
