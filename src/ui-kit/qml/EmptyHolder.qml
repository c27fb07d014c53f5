import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// The placeholder of an empty list: an emoji, a title, a description saying what to do next, and an
// optional action. Each part shows only when it is set.
LayoutItem {
    id: root

    property string emoji
    property string title
    property string description
    property Component actionElement: null

    implicitWidth: Math.max(column.implicitWidth, 240)
    implicitHeight: column.implicitHeight + 2 * Theme.spacingLarge

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 2 * Theme.spacingLarge, 480)
        spacing: Theme.spacing

        Label {
            textFormat: Text.PlainText
            objectName: "emoji"
            text: root.emoji
            visible: Converters.objectToVisibility(root.emoji)
            font.pixelSize: 48
            // A colour emoji font draws its own colours; a plain glyph takes the theme's.
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            objectName: "title"
            text: root.title
            visible: Converters.objectToVisibility(root.title)
            font: Theme.subtitleFont
            color: Theme.textPrimary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            objectName: "description"
            text: root.description
            visible: Converters.objectToVisibility(root.description)
            font: Theme.bodyFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Loader {
            objectName: "action"
            sourceComponent: root.actionElement
            active: root.actionElement !== null
            visible: active
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacing
        }
    }
}
