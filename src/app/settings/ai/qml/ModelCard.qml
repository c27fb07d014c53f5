import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// One model: its name, identifier and, for an image model, its sizes; a chat or draw model that the
// user added has a menu to edit or delete it.
Rectangle {
    id: root

    required property AIModelItemViewModel entry
    property bool editable: false
    signal editRequested(AIModelItemViewModel entry)

    implicitHeight: row.implicitHeight + 2 * Theme.spacing
    radius: Theme.cornerRadius
    color: Theme.surface
    border.color: Theme.stroke

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingSmall
        spacing: Theme.spacing
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                textFormat: Text.PlainText
                text: root.entry.name.length > 0 ? root.entry.name : root.entry.id
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                text: root.entry.id
                font: Theme.captionFont
                color: Theme.textSecondary
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                visible: text.length > 0
                text: root.entry.sizesText
                font: Theme.captionFont
                color: Theme.textSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        ToolButton {
            objectName: "moreButton"
            visible: root.editable && root.entry.canModify
            text: "⋯"
            onClicked: menu.popup()
            KitMenu {
                id: menu
                MenuItem {
                    objectName: "editModel"
                    text: Strings.text("Edit")
                    width: Math.max(160, implicitWidth)
                    onTriggered: root.editRequested(root.entry)
                }
                MenuItem {
                    objectName: "deleteModel"
                    text: Strings.text("AIDeleteModel")
                    width: Math.max(160, implicitWidth)
                    palette.windowText: Theme.error
                    onTriggered: root.entry.deleteCommand.execute()
                }
            }
        }
    }
}
