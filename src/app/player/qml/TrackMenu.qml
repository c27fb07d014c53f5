import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import RarezoRurozo.App

// A list of audio or subtitle tracks; the selected one is checked. Subtitles add an on/off switch.
Menu {
    id: menu
    property var tracks: []
    property bool showSwitch: false
    property bool switchOn: true
    signal switchToggled(bool on)
    width: 300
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
            checkable: true
            checked: modelData.isSelected
            contentItem: ColumnLayout {
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    rightPadding: item.indicator ? item.indicator.width + item.spacing : 0
                    text: item.modelData.name
                    elide: Text.ElideRight
                }
                Label {
                    Layout.fillWidth: true
                    rightPadding: item.indicator ? item.indicator.width + item.spacing : 0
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
