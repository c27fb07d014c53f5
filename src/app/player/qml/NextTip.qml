import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common

// "Up next" card near the end of an item: plays the next item after an 8-second countdown unless
// the user plays it or dismisses the card first. The countdown follows the clock, not the ticks.
Pane {
    id: tip
    objectName: "nextTip"
    property var viewModel
    // Seconds since the card was shown, 0 to 8.
    property real elapsed: 0
    readonly property real countdown: 8
    // When the card was last shown (ms since the epoch); 0 while no countdown runs.
    property real visibleTime: 0
    visible: false
    padding: 16
    M.Material.elevation: 6
    background: Rectangle { color: "#e6202124"; radius: 8 }

    function show() {
        visible = true
        visibleTime = Date.now()
        elapsed = 0
        ticker.start()
        if (viewModel) viewModel.setNextTipShown(true)
    }
    function hide() {
        elapsed = 0
        visible = false
        visibleTime = 0
        ticker.stop()
        if (viewModel) viewModel.setNextTipShown(false)
    }
    // The end of the countdown plays the next item once; the shown flag stays until hide().
    function tick() {
        if (visibleTime === 0) return
        let seconds = Math.max(0, (Date.now() - visibleTime) / 1000)
        if (seconds >= countdown) {
            ticker.stop()
            visibleTime = 0
            visible = false
            if (viewModel) viewModel.playNextCommand.execute()
        } else {
            elapsed = seconds
        }
    }

    Connections {
        target: tip.viewModel ? tip.viewModel : null
        function onRequestShowNextTip() { tip.show() }
        function onRequestHideNextTip() { tip.hide() }
    }
    Timer {
        id: ticker
        objectName: "nextTipTimer"
        interval: 100
        repeat: true
        onTriggered: tip.tick()
    }
    ColumnLayout {
        spacing: 8
        Label {
            textFormat: Text.PlainText
            text: (tip.viewModel ? tip.viewModel.nextButtonToolTip : "")
            font.pixelSize: 16
            Layout.maximumWidth: 280
            elide: Text.ElideRight
        }
        ProgressBar {
            objectName: "nextTipProgress"
            Layout.fillWidth: true
            from: 0
            to: tip.countdown
            value: tip.elapsed
        }
        RowLayout {
            spacing: 8
            Button {
                objectName: "playNextNow"
                text: Strings.text("PlayNow")
                highlighted: true
                focusPolicy: Qt.NoFocus
                onClicked: if (tip.viewModel) tip.viewModel.playNextCommand.execute()
            }
            Button {
                objectName: "dismissNextTip"
                text: Strings.text("Cancel")
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: if (tip.viewModel) tip.viewModel.hideNextTipCommand.execute()
            }
        }
    }
}
