import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.Kit

// Settings of opening and ending skipping for the current season, series or folder. Opens while
// the view model asks for it; Save writes the settings, any other way out writes nothing.
Dialog {
    id: dialog
    objectName: "openingEndingDialog"
    // A popup of a view takes the style's fonts, not its parent's.
    font: Theme.bodyFont
    property var viewModel
    readonly property var player: viewModel ? viewModel.player : null
    readonly property real duration: player && player.duration > 0 ? player.duration : 0
    // The range the opening is looked for in, and how long an ending may be.
    readonly property real openingMaximum: 600
    readonly property real endingMaximum: 600

    function twoDigits(n) { return (n < 10 ? "0" : "") + n }
    // Minutes and seconds of a time span; hours are not shown.
    function clock(seconds) {
        let s = Math.max(0, Math.floor(seconds))
        return twoDigits(Math.floor(s / 60) % 60) + ":" + twoDigits(s % 60)
    }
    function initialize() {
        let s = viewModel.openingEndingSettings()
        enableSwitch.checked = s.enabled
        opedSwitch.checked = s.preferOpEd
        openingSlider.setValues(Math.min(s.openingStart, openingMaximum), Math.min(s.openingEnd, openingMaximum))
        endingSlider.value = Math.min(s.ending, endingMaximum)
        behaviorBox.currentIndex = s.behavior
    }

    title: Strings.text("OpeningEndingSetting")
    modal: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(8, (parent.height - height) / 2) : 0
    width: Math.min(520, parent ? parent.width - 48 : 520)
    padding: 20
    standardButtons: Dialog.Save | Dialog.Cancel
    Component.onCompleted: {
        standardButton(Dialog.Save).text = Strings.text("Save")
        standardButton(Dialog.Cancel).text = Strings.text("Cancel")
        // Made while already asked for (the player makes it on the first ask): it opens at once.
        if (viewModel && viewModel.isOpeningEndingDialogVisible) open()
    }
    Connections {
        target: dialog.viewModel ? dialog.viewModel : null
        function onIsOpeningEndingDialogVisibleChanged() {
            if (dialog.viewModel.isOpeningEndingDialogVisible) dialog.open()
            else dialog.close()
        }
    }
    onAboutToShow: initialize()
    onAccepted: viewModel.saveOpeningEndingSettings(enableSwitch.checked, opedSwitch.checked, openingSlider.first.value,
                                                     openingSlider.second.value, endingSlider.value,
                                                     behaviorBox.currentIndex)
    onClosed: if (viewModel) viewModel.isOpeningEndingDialogVisible = false

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Switch {
            id: enableSwitch
            objectName: "enableSwitch"
            Layout.fillWidth: true
            text: Strings.text("SkipOpeningEndingEnabled")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            enabled: enableSwitch.checked
            opacity: enabled ? 1 : 0.5

            Switch {
                id: opedSwitch
                objectName: "opedSwitch"
                Layout.fillWidth: true
                text: Strings.text("PreferOPED")
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("SkipBehavior")
                }
                ComboBox {
                    id: behaviorBox
                    objectName: "behaviorBox"
                    Layout.preferredWidth: 240
                    model: [Strings.text("ShowSkipButton"), Strings.text("AutoSkip")]
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("SkipOpening")
                    font.weight: Font.DemiBold
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "openingRange"
                    text: dialog.clock(openingSlider.first.value) + " - " + dialog.clock(openingSlider.second.value)
                }
            }
            RangeSlider {
                id: openingSlider
                objectName: "openingSlider"
                Layout.fillWidth: true
                from: 0
                to: dialog.openingMaximum
                stepSize: 1
                snapMode: RangeSlider.SnapAlways
            }
            Button {
                objectName: "currentPositionButton"
                text: Strings.text("ManualSetOpeningPosition")
                flat: true
                enabled: dialog.player !== null && dialog.player.position >= 1 && dialog.player.position <= openingSlider.to
                onClicked: {
                    let p = dialog.player.position
                    if (p < openingSlider.first.value) openingSlider.first.value = p
                    else openingSlider.second.value = p
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("SkipEnding")
                    font.weight: Font.DemiBold
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "endingRange"
                    text: dialog.clock(dialog.duration - endingSlider.value) + " - " + dialog.clock(dialog.duration)
                }
            }
            Slider {
                id: endingSlider
                objectName: "endingSlider"
                Layout.fillWidth: true
                from: 0
                to: dialog.endingMaximum
                stepSize: 1
                snapMode: Slider.SnapAlways
            }
        }
    }
}
