import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The two-way switch between the grid (0) and the list (1) layout of the local pages.
Rectangle {
    id: root

    property int layoutType: 0
    signal layoutSelected(int value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: Theme.controlHeight
    radius: Theme.cornerRadius
    color: Theme.surface
    border.color: Theme.stroke

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: [
                { value: 0, glyph: "\u25A6", key: "GridLayout" },
                { value: 1, glyph: "\u2630", key: "ListLayout" }
            ]
            delegate: AbstractButton {
                id: option
                required property var modelData
                objectName: modelData.key
                // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                readonly property bool selected: root.layoutType === modelData.value // qmllint disable unqualified
                width: 40
                height: Theme.controlHeight - 4
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: Strings.text(modelData.key)
                ToolTip.visible: hovered
                ToolTip.text: Strings.text(modelData.key)
                ToolTip.delay: 500
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: if (!selected) root.layoutSelected(modelData.value) // qmllint disable unqualified
                contentItem: Label {
                    textFormat: Text.PlainText
                    text: option.modelData.glyph
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: option.selected ? Theme.accentText : Theme.textSecondary
                }
                background: Rectangle {
                    radius: Theme.cornerRadius - 2
                    color: option.selected ? Theme.accent : (option.hovered ? Theme.surfaceHover : "transparent")
                    border.width: option.visualFocus ? Theme.focusWidth : 0
                    border.color: Theme.textPrimary
                }
            }
        }
    }
}
