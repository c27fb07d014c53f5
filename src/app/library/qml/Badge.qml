import QtQuick
import RarezoRurozo.Kit

// A small rounded label on a cover: a mark, a count or a score.
Rectangle {
    id: root

    property string text
    property bool accent: false

    radius: height / 2
    color: accent ? Theme.accent : Qt.rgba(0, 0, 0, 0.72)
    implicitHeight: label.implicitHeight + Theme.spacingSmall
    implicitWidth: Math.max(implicitHeight, label.implicitWidth + Theme.spacing)

    // A text, not a label: a grid makes its cards' badges as it scrolls, and a label takes the style's
    // font and palette for each.
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.text
        font: Theme.captionFont
        color: root.accent ? Theme.accentText : "white"
    }
}
