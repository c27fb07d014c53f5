import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The rows of one stream's technical facts: a name column and a value column.
ColumnLayout {
    id: root

    property var model: null

    spacing: 2

    Repeater {
        model: root.model
        delegate: RowLayout {
            id: row
            required property var modelData
            Layout.fillWidth: true
            spacing: Theme.spacing
            Label {
                Layout.preferredWidth: 96
                Layout.alignment: Qt.AlignTop
                text: row.modelData && row.modelData.name ? row.modelData.name : ""
                font: Theme.captionFont
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            TrimTextBlock {
                Layout.fillWidth: true
                maxLines: 2
                text: row.modelData && row.modelData.value ? row.modelData.value : ""
                font: Theme.captionFont
            }
        }
    }
}
