import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit

// A pill-shaped button of the page's own colours: the chosen one in the accent colour.
AbstractButton {
    id: root

    property bool selected: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    implicitHeight: Theme.controlHeight
    implicitWidth: contentItem.implicitWidth + 2 * Theme.spacingLarge
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        radius: height / 2
        color: root.selected ? Theme.accent : (root.hovered ? Theme.surfaceHover : Theme.surfaceRaised)
        border.width: root.visualFocus ? Theme.focusWidth : 1
        border.color: root.visualFocus ? Theme.accentInk : Theme.stroke
    }
    // No ids inside: the control creates its content item only when no instance replaces it.
    contentItem: Label {
        textFormat: Text.PlainText
        text: root.text
        font: Theme.bodyFont
        color: root.selected ? Theme.accentText : Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
