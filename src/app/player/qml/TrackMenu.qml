import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import RarezoRurozo.Common

// A list of audio or subtitle tracks; the selected one is checked. Subtitles add an on/off switch.
// A press outside only closes the list.
Menu {
    id: menu
    property var tracks: []
    property bool showSwitch: false
    property bool switchOn: true
    signal switchToggled(bool on)
    width: 300
    modal: true
    dim: false
    Material.theme: Material.Dark
    Material.accent: Material.LightBlue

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
            contentItem: ColumnLayout {
                readonly property real indicatorSpace: item.indicator ? item.indicator.width + item.spacing : 0
                spacing: 0
                Label {
                    objectName: "trackName"
                    Layout.fillWidth: true
                    leftPadding: item.mirrored ? 0 : parent.indicatorSpace
                    rightPadding: item.mirrored ? parent.indicatorSpace : 0
                    text: item.modelData.name
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    leftPadding: item.mirrored ? 0 : parent.indicatorSpace
                    rightPadding: item.mirrored ? parent.indicatorSpace : 0
                    visible: text !== ""
                    text: item.modelData.subtitle
                    opacity: 0.7
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            onTriggered: modelData.activeCommand.execute()
        }
    }
}
