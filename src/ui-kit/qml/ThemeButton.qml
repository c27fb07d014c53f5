import QtQuick
import QtQuick.Controls

// A push button in the kit's palette, whatever style the controls have: the accent colour when
// highlighted, else a raised surface; dark or light with the program's theme.
Button {
    id: root

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: Theme.controlHeight
    // The style's own insets and padding are for its taller buttons: Material's would leave this one a
    // face 20 pixels high and a caption box of 8.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : 0.45

    contentItem: Label {
        textFormat: Text.PlainText
        text: root.text
        font: Theme.bodyStrongFont
        color: root.highlighted ? Theme.accentText : Theme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.cornerRadiusSmall
        color: root.highlighted ? (root.hovered || root.down ? Qt.lighter(Theme.accent, 1.12) : Theme.accent)
                                : (root.hovered || root.down ? Theme.surfaceHover : Theme.surfaceRaised)
        border.width: root.visualFocus ? Theme.focusWidth : (root.highlighted ? 0 : 1)
        border.color: root.visualFocus ? Theme.textPrimary : Theme.stroke
    }
}
