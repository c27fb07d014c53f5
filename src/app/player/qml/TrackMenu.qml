import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common

// A list of audio or subtitle tracks; the selected one is checked. Subtitles add an on/off switch.
// A long name wraps to two lines and elides there; the whole name shows in the entry's tool tip.
// A press outside only closes the list.
Menu {
    id: menu

    property var tracks: []
    property bool showSwitch: false
    property bool switchOn: true
    signal switchToggled(bool on)
    // Room for two lines of a long title, within the window.
    width: Math.min(380, Math.max(240, (parent ? parent.Window.width : 404) - 24))
    // Inside the window, as the bar's other popups: wider than the room right of its button, it is
    // pushed back from the edge.
    margins: 8
    modal: true
    dim: false
    M.Material.theme: M.Material.Dark
    M.Material.accent: M.Material.LightBlue

    MenuItem {
        visible: menu.showSwitch
        height: visible ? implicitHeight : 0
        text: Strings.text("SubtitleEnabled")
        checkable: true
        checked: menu.switchOn
        onTriggered: menu.switchToggled(checked)
    }
    Repeater {
        model: menu.tracks
        MenuItem {
            id: item
            required property var modelData
            // The text puts the check box at the start of the row (and names the entry).
            text: modelData.name
            checkable: true
            checked: modelData.isSelected
            // Either line is elided: the whole entry shows in its tool tip, beside the menu.
            property bool nameCut: false
            property bool subtitleCut: false
            ToolTip {
                objectName: "trackToolTip"
                parent: item
                x: item.mirrored ? item.width + 8 : -width - 8
                y: (item.height - height) / 2
                delay: 500
                visible: item.hovered && (item.nameCut || item.subtitleCut)
                text: item.modelData.subtitle ? item.modelData.name + "\n" + item.modelData.subtitle : item.modelData.name
                // The style's text reads markup: a track's title is shown as it is.
                Component.onCompleted: contentItem.textFormat = Text.PlainText
            }
            contentItem: ColumnLayout {
                readonly property real indicatorSpace: item.indicator ? item.indicator.width + item.spacing : 0
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    objectName: "trackName"
                    Layout.fillWidth: true
                    leftPadding: item.mirrored ? 0 : parent.indicatorSpace
                    rightPadding: item.mirrored ? parent.indicatorSpace : 0
                    text: item.modelData.name
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    onTruncatedChanged: item.nameCut = truncated
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "trackSubtitle"
                    Layout.fillWidth: true
                    leftPadding: item.mirrored ? 0 : parent.indicatorSpace
                    rightPadding: item.mirrored ? parent.indicatorSpace : 0
                    visible: text !== ""
                    text: item.modelData.subtitle
                    opacity: 0.7
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    onTruncatedChanged: item.subtitleCut = truncated
                }
            }
            onTriggered: modelData.activeCommand.execute()
        }
    }
}
