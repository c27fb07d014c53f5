import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library
import RarezoRurozo.Common

// The sort button of a list: it opens the list's conditions as cards, the active one checked with its
// direction. Picking a condition closes the list; picking the active one again reverses it.
ToolButton {
    id: root

    property var filters: []

    visible: filters.length > 0
    onClicked: flyout.open()
    Accessible.name: Strings.text("Sort")
    ToolTip.visible: hovered && !flyout.visible
    ToolTip.text: Strings.text("Sort")
    ToolTip.delay: 500
    contentItem: Label {
        textFormat: Text.PlainText
        text: "\u21C5 " + Strings.text("Sort")
        font: Theme.bodyFont
        color: Theme.textPrimary
        verticalAlignment: Text.AlignVCenter
    }

    Popup {
        id: flyout
        objectName: "filterFlyout"
        // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
        focus: true
        y: root.height
        x: root.width - width
        // Kept inside the window: the list scrolls when the window is short.
        margins: Theme.spacing
        width: 240
        padding: Theme.spacingSmall
        background: Rectangle {
            color: Theme.surfaceRaised
            radius: Theme.cornerRadius
            border.color: Theme.stroke
        }

        ScrollView {
            anchors.fill: parent
            implicitHeight: column.implicitHeight
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: column
                width: parent.width
                spacing: 2

                Repeater {
                    model: root.filters
                    delegate: FilterItem {
                        required property var modelData
                        objectName: "filter_" + modelData.id
                        Layout.fillWidth: true
                        condition: modelData as FilterConditionViewModel
                        onPicked: flyout.close() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
