import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The rows of one stream's technical facts: a name column as wide as its longest name (at most
// nearly half the width) and a value column.
ColumnLayout {
    id: root

    property var model: null
    readonly property real widestName: {
        let widest = 0
        const rows = root.model ? root.model : []
        for (let i = 0; i < rows.length; ++i)
            widest = Math.max(widest, metrics.advanceWidth(rows[i] && rows[i].name ? rows[i].name : ""))
        return Math.ceil(widest) + 1
    }
    readonly property real nameWidth: Math.min(widestName, width * 0.45)

    spacing: 2

    FontMetrics {
        id: metrics
        font: Theme.captionFont
    }
    Repeater {
        model: root.model
        // Placed by hand: a row layout keeps a label's first width when its preferred width changes.
        delegate: Item {
            id: row
            required property var modelData
            readonly property real nameWidth: root.nameWidth // qmllint disable unqualified
            Layout.fillWidth: true
            implicitHeight: Math.max(name.implicitHeight, value.y + value.implicitHeight)
            Label {
                id: name
                textFormat: Text.PlainText
                objectName: "rowName"
                width: row.nameWidth
                text: row.modelData && row.modelData.name ? row.modelData.name : ""
                font: Theme.captionFont
                color: Theme.textSecondary
                elide: Text.ElideRight
            }
            TrimTextBlock {
                id: value
                objectName: "rowValue"
                x: row.nameWidth + Theme.spacing
                // On the name's line whatever font each script falls back to.
                anchors.baseline: name.baseline
                width: row.width - x
                maxLines: 2
                text: row.modelData && row.modelData.value ? row.modelData.value : ""
                font: Theme.captionFont
            }
        }
    }
}
