import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts

// Subtitle style: on or off, positions of the primary and secondary subtitle, font size and
// family, delay, and the local subtitle file of the current season, series or folder. Opens while
// the view model's isSubtitleSettingsVisible is true.
Popup {
    id: panel
    objectName: "subtitleSettingsPanel"
    property var viewModel
    readonly property var player: viewModel ? viewModel.player : null
    readonly property bool ready: player !== null && player.isPlaybackInitialized

    width: 340
    padding: 16
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Material.dialogColor
        radius: 8
        border.color: "#33ffffff"
    }
    onClosed: if (viewModel && viewModel.isSubtitleSettingsVisible) viewModel.isSubtitleSettingsVisible = false
    Connections {
        target: panel.viewModel
        function onIsSubtitleSettingsVisibleChanged() {
            if (panel.viewModel.isSubtitleSettingsVisible) panel.open()
            else panel.close()
        }
    }

    // A labelled slider that passes the user's changes, not the view model's, to a command.
    component SettingSlider: ColumnLayout {
        id: setting
        property string label
        property string valueText
        property real value
        property real from
        property real to
        property real stepSize: 1
        signal moved(real value)
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: setting.label }
            Label { text: setting.valueText; opacity: 0.7 }
        }
        Slider {
            Layout.fillWidth: true
            from: setting.from
            to: setting.to
            stepSize: setting.stepSize
            value: setting.value
            focusPolicy: Qt.NoFocus
            onMoved: setting.moved(value)
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Subtitles")
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Switch {
                objectName: "subtitleEnabledSwitch"
                checked: panel.viewModel ? panel.viewModel.isSubtitleEnabled : true
                focusPolicy: Qt.NoFocus
                onToggled: panel.viewModel.isSubtitleEnabled = checked
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            visible: panel.viewModel ? panel.viewModel.isSubtitleEnabled : true
            enabled: panel.ready

            SettingSlider {
                objectName: "subtitlePositionSlider"
                label: panel.viewModel && panel.viewModel.isVerticalScreen ? qsTr("Position (portrait)") : qsTr("Position")
                valueText: Math.round(value)
                from: 0
                to: 150
                value: panel.viewModel ? panel.viewModel.subtitlePosition : 100
                onMoved: v => {
                    if (panel.ready && v !== panel.viewModel.subtitlePosition)
                        panel.viewModel.changeSubtitlePositionCommand.execute(v)
                }
            }
            SettingSlider {
                objectName: "secondarySubtitlePositionSlider"
                label: panel.viewModel && panel.viewModel.isVerticalScreen ? qsTr("Secondary position (portrait)")
                                                                          : qsTr("Secondary position")
                valueText: Math.round(value)
                from: 0
                to: 150
                value: panel.viewModel ? panel.viewModel.secondarySubtitlePosition : 100
                onMoved: v => {
                    if (panel.ready && v !== panel.viewModel.secondarySubtitlePosition)
                        panel.viewModel.changeSecondarySubtitlePositionCommand.execute(v)
                }
            }
            SettingSlider {
                objectName: "subtitleFontSizeSlider"
                label: qsTr("Font size")
                valueText: Number(value).toLocaleString(Qt.locale(), "f", 0)
                from: 10
                to: 120
                value: panel.viewModel ? panel.viewModel.subtitleFontSize : 32
                onMoved: v => {
                    if (panel.ready && v !== panel.viewModel.subtitleFontSize)
                        panel.viewModel.changeSubtitleFontSizeCommand.execute(v)
                }
            }
            Label { text: qsTr("Font") }
            ComboBox {
                id: fontBox
                objectName: "subtitleFontComboBox"
                Layout.fillWidth: true
                model: panel.viewModel ? panel.viewModel.fonts : []
                currentIndex: panel.viewModel ? model.indexOf(panel.viewModel.subtitleFontFamily) : -1
                displayText: currentIndex >= 0 ? currentText : (panel.viewModel ? panel.viewModel.subtitleFontFamily : "")
                focusPolicy: Qt.NoFocus
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: fontBox.width
                    text: modelData
                    font.family: modelData
                    highlighted: fontBox.highlightedIndex === index
                }
                onActivated: index => {
                    let family = model[index]
                    if (panel.ready && family && family !== panel.viewModel.subtitleFontFamily)
                        panel.viewModel.changeSubtitleFontFamilyCommand.execute(family)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Delay (seconds)")
                }
                SpinBox {
                    id: delayBox
                    objectName: "subtitleDelayBox"
                    // Tenths of a second.
                    from: -6000
                    to: 6000
                    stepSize: 1
                    editable: true
                    value: panel.viewModel ? Math.round(panel.viewModel.subtitleDelaySeconds * 10) : 0
                    textFromValue: (v, locale) => Number(v / 10).toLocaleString(locale, "f", 1)
                    valueFromText: (text, locale) => Math.round(Number.fromLocaleString(locale, text) * 10)
                    onValueModified: {
                        let seconds = value / 10
                        if (seconds !== panel.viewModel.subtitleDelaySeconds)
                            panel.viewModel.setSubtitleDelaySecondsCommand.execute(seconds)
                    }
                }
            }

            // The local subtitle file of this season, series or folder.
            Label {
                Layout.topMargin: 6
                text: qsTr("Local subtitle file")
            }
            RowLayout {
                Layout.fillWidth: true
                visible: panel.viewModel !== null && panel.viewModel.localSubtitlePath !== ""
                Label {
                    objectName: "localSubtitlePath"
                    Layout.fillWidth: true
                    text: panel.viewModel ? panel.viewModel.localSubtitlePath : ""
                    elide: Text.ElideMiddle
                    opacity: 0.8
                }
                Button {
                    objectName: "removeLocalSubtitleButton"
                    text: qsTr("Remove")
                    flat: true
                    onClicked: panel.viewModel.removeLocalSubtitlePathCommand.execute()
                }
            }
            Button {
                objectName: "pickLocalSubtitleButton"
                visible: panel.viewModel !== null && panel.viewModel.localSubtitlePath === ""
                text: qsTr("Choose a file…")
                flat: true
                onClicked: fileDialog.open()
            }
        }
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Subtitle file")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Subtitles") + " (*.srt *.ssa *.ass *.vtt *.sup)"]
        onAccepted: panel.viewModel.pickAndSetLocalSubtitleCommand.execute(selectedFile)
    }
}
