import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit

// The heading of a section of the detail page.
Label {
    textFormat: Text.PlainText
    font: Theme.subtitleFont
    color: Theme.textPrimary
    elide: Text.ElideRight
}
