import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.Kit

// Subtitle style: on or off, positions of the primary and secondary subtitle, font size and
// family, delay, and the local subtitle file of the video played. Opens while
// the view model's isSubtitleSettingsVisible is true.
Popup {
    id: panel
    objectName: "subtitleSettingsPanel"
    // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
    focus: true
    // A popup of a view takes the style's fonts, not its parent's.
    font: Theme.bodyFont
    property var viewModel
    readonly property var player: viewModel ? viewModel.player : null
    // The sliders and the font list act on a playing player only.
    readonly property bool ready: player !== null && player !== undefined && player.isPlaybackInitialized
    readonly property bool subtitleEnabled: viewModel ? viewModel.isSubtitleEnabled : false
    // Picking needs a place to keep the file (a season, series or folder of the current item).
    readonly property bool canPick: viewModel ? viewModel.canPickLocalSubtitle !== false : false
    readonly property string localSubtitlePath: viewModel ? viewModel.localSubtitlePath : ""
    readonly property bool vertical: viewModel ? viewModel.isVerticalScreen : false

    function orientationLabel(key) {
        return Strings.text(key) + " (" + Strings.text(vertical ? "VerticalScreen" : "HorizontalScreen") + ")"
    }

    width: 380
    padding: 16
    // Kept inside the window; the content scrolls when the window is low.
    margins: 8
    // A press outside only closes the panel.
    modal: true
    dim: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: M.Material.dialogColor
        radius: 8
        border.color: "#33ffffff"
    }
    onClosed: if (viewModel && viewModel.isSubtitleSettingsVisible) viewModel.isSubtitleSettingsVisible = false
    // Made while already asked for (the player makes it on the first ask): it opens at once.
    Component.onCompleted: if (viewModel && viewModel.isSubtitleSettingsVisible) open()
    Connections {
        target: panel.viewModel ? panel.viewModel : null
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
            Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: setting.label; elide: Text.ElideRight }
            Label { textFormat: Text.PlainText; text: setting.valueText; opacity: 0.7 }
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

    Flickable {
        id: scroller
        anchors.fill: parent
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        readonly property bool overflows: contentHeight > height + 1
        ScrollBar.vertical: ScrollBar { policy: scroller.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: content
            width: scroller.width - (scroller.overflows ? 14 : 0)
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("SubtitleSetting")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Switch {
                    objectName: "subtitleEnabledSwitch"
                    checked: panel.subtitleEnabled
                    focusPolicy: Qt.NoFocus
                    onToggled: if (panel.viewModel) panel.viewModel.isSubtitleEnabled = checked
                }
            }
            ColumnLayout {
                objectName: "subtitleSettingsContent"
                Layout.fillWidth: true
                spacing: 6
                visible: panel.subtitleEnabled

                SettingSlider {
                    objectName: "subtitlePositionSlider"
                    enabled: panel.ready && panel.subtitleEnabled
                    label: panel.orientationLabel("SubtitlePosition")
                    valueText: Math.round(value)
                    from: 0
                    to: 150
                    value: panel.viewModel ? panel.viewModel.subtitlePosition : 100
                    onMoved: v => {
                        if (panel.ready && v !== panel.viewModel.subtitlePosition)
                            panel.viewModel.changeSubtitlePositionCommand.execute(v)
                    }
                }
                // Not offered: libmpv 0.35 has no secondary-sub-pos (MpvClient skips it), so the slider
                // would move nothing.
                SettingSlider {
                    objectName: "secondarySubtitlePositionSlider"
                    visible: false
                    enabled: panel.ready && panel.subtitleEnabled
                    label: panel.orientationLabel("SecondarySubtitlePosition")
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
                    enabled: panel.ready && panel.subtitleEnabled
                    label: Strings.text("SubtitleFontSize")
                    valueText: Number(value).toLocaleString(Qt.locale(), "f", 0)
                    from: 10
                    to: 120
                    value: panel.viewModel ? panel.viewModel.subtitleFontSize : 32
                    onMoved: v => {
                        if (panel.ready && v !== panel.viewModel.subtitleFontSize)
                            panel.viewModel.changeSubtitleFontSizeCommand.execute(v)
                    }
                }
                Label {
                    textFormat: Text.PlainText
                    text: Strings.text("SubtitleFontFamily")
                    enabled: fontBox.enabled
                }
                ComboBox {
                    id: fontBox
                    objectName: "subtitleFontComboBox"
                    Layout.fillWidth: true
                    enabled: panel.ready && panel.subtitleEnabled
                    model: panel.viewModel ? panel.viewModel.fonts : []
                    currentIndex: panel.viewModel ? model.indexOf(panel.viewModel.subtitleFontFamily) : -1
                    displayText: currentIndex >= 0 ? currentText : (panel.viewModel ? panel.viewModel.subtitleFontFamily : "")
                    focusPolicy: Qt.NoFocus
                    delegate: ItemDelegate {
                        required property var modelData
                        required property int index
                        // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                        readonly property ComboBox box: fontBox // qmllint disable unqualified
                        width: box.width
                        text: modelData
                        font.family: modelData
                        highlighted: box.highlightedIndex === index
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
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: Strings.text("SubtitleDelaySeconds")
                        elide: Text.ElideRight
                    }
                    // Usable before playback starts: the delay is handed to every new client.
                    NumberBox {
                        id: delayBox
                        objectName: "subtitleDelayBox"
                        enabled: panel.subtitleEnabled
                        // Tenths of a second.
                        decimals: 1
                        from: -6000
                        to: 6000
                        value: panel.viewModel ? Math.round(panel.viewModel.subtitleDelaySeconds * 10) : 0
                        onValueModified: {
                            let seconds = value / 10
                            if (panel.viewModel && seconds !== panel.viewModel.subtitleDelaySeconds)
                                panel.viewModel.setSubtitleDelaySecondsCommand.execute(seconds)
                        }
                    }
                }

                // The local subtitle file of this video.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    visible: panel.localSubtitlePath !== ""
                    Label {
                        textFormat: Text.PlainText
                        objectName: "localSubtitlePath"
                        Layout.fillWidth: true
                        text: panel.localSubtitlePath
                        elide: Text.ElideMiddle
                        opacity: 0.8
                    }
                    Button {
                        objectName: "removeLocalSubtitleButton"
                        text: Strings.text("RemoveSubtitle")
                        flat: true
                        onClicked: if (panel.viewModel) panel.viewModel.removeLocalSubtitlePathCommand.execute()
                    }
                }
                Button {
                    objectName: "pickLocalSubtitleButton"
                    Layout.topMargin: 6
                    visible: panel.localSubtitlePath === ""
                    enabled: panel.canPick
                    text: Strings.text("LoadLocalSubtitle")
                    flat: true
                    onClicked: panel.pickFile()
                }
            }
        }
    }

    // The desktop's chooser where the session has one, over the player's window, else ours;
    // both start in Downloads (the home folder where there is none).
    function pickFile() {
        const window = panel.parent ? panel.parent.Window.window : null
        const types = ".srt,.ssa,.ass,.vtt,.sup"
        if (!desktopChooser.openFile(fileDialog.title, FilePickerSupport.downloadsFolder(), types, window)) fileDialog.openAt(FilePickerSupport.downloadsFolder())
    }
    function filePicked(file) {
        if (panel.viewModel) panel.viewModel.pickAndSetLocalSubtitleCommand.execute(file)
    }
    DesktopFolderChooser {
        id: desktopChooser
        onChosen: (file) => panel.filePicked(file)
        onFailed: fileDialog.openAt(FilePickerSupport.downloadsFolder())
    }
    // Over the item the panel opens over (the popup's content has no window until it first shows).
    FileChooserDialog {
        id: fileDialog
        objectName: "localSubtitleDialog"
        parent: panel.parent
        title: Strings.text("LoadLocalSubtitle")
        mode: "open"
        nameFilters: ["*.srt", "*.ssa", "*.ass", "*.vtt", "*.sup"]
        onPicked: (file) => panel.filePicked(file)
    }
}
