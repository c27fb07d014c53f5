import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls

// A text cut to `maxLines` lines; the full text is offered as a tooltip only while it is cut.
Label {
    id: root
    textFormat: Text.PlainText

    property int maxLines: 99
    readonly property bool isTrimmed: truncated

    maximumLineCount: maxLines
    wrapMode: Text.Wrap
    elide: Text.ElideRight
    font: Theme.bodyFont
    color: Theme.textPrimary

    HoverHandler { id: hover }
    ToolTip.visible: root.isTrimmed && hover.hovered
    ToolTip.text: root.text
    ToolTip.delay: 500
}
