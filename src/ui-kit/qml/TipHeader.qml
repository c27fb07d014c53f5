import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// A section title with an information button; the button carries the comment as its accessible
// name and reveals the comment text.
LayoutItem {
    id: root

    property string title
    property string comment
    property bool commentShown: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: Theme.spacingSmall

        RowLayout {
            spacing: Theme.spacingSmall
            Layout.fillWidth: true
            Label {
                text: root.title
                font: Theme.subtitleFont
                color: Theme.textPrimary
                elide: Text.ElideRight
                Layout.maximumWidth: root.width - infoButton.width - Theme.spacingSmall
            }
            ToolButton {
                id: infoButton
                Layout.alignment: Qt.AlignVCenter
                objectName: "commentButton"
                Accessible.name: root.comment
                ToolTip.visible: hovered && root.comment.length > 0
                ToolTip.text: root.comment
                implicitWidth: Theme.controlHeight
                implicitHeight: Theme.controlHeight
                checkable: true
                checked: root.commentShown
                onToggled: root.commentShown = checked
                background: Rectangle {
                    radius: width / 2
                    color: infoButton.hovered ? Theme.surfaceHover : "transparent"
                    border.width: infoButton.visualFocus ? Theme.focusWidth : 0
                    border.color: Theme.accent
                }
                contentItem: KitIcon {
                    name: "Info"
                    size: 16
                    color: infoButton.checked ? Theme.accent : Theme.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
        }

        Label {
            text: root.comment
            visible: root.commentShown && root.comment.length > 0
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.textSecondary
            Layout.fillWidth: true
        }
    }
}
