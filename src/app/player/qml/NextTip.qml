import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Up next" card near the end of an item: plays the next item after an 8-second countdown unless
// the user plays it or dismisses the card first.
Pane {
    id: tip
    objectName: "nextTip"
    property var viewModel
    property real elapsed: 0
    readonly property real countdown: 8000
    visible: false
    padding: 16
    Material.elevation: 6
    background: Rectangle { color: "#e6202124"; radius: 8 }

    function show() {
        elapsed = 0
        visible = true
        viewModel.setNextTipShown(true)
        ticker.start()
    }
    function hide() {
        ticker.stop()
        visible = false
        viewModel.setNextTipShown(false)
    }

    Connections {
        target: tip.viewModel
        function onRequestShowNextTip() { tip.show() }
        function onRequestHideNextTip() { tip.hide() }
    }
    Timer {
        id: ticker
        interval: 100
        repeat: true
        onTriggered: {
            tip.elapsed += interval
            if (tip.elapsed >= tip.countdown) {
                tip.hide()
                tip.viewModel.playNextCommand.execute()
            }
        }
    }
    ColumnLayout {
        spacing: 8
        Label {
            text: (tip.viewModel ? tip.viewModel.nextButtonToolTip : "")
            font.pixelSize: 16
            Layout.maximumWidth: 280
            elide: Text.ElideRight
        }
        ProgressBar {
            Layout.fillWidth: true
            from: 0
            to: tip.countdown
            value: tip.elapsed
        }
        RowLayout {
            spacing: 8
            Button {
                objectName: "playNextNow"
                text: qsTr("Play now")
                highlighted: true
                focusPolicy: Qt.NoFocus
                onClicked: {
                    tip.hide()
                    tip.viewModel.playNextCommand.execute()
                }
            }
            Button {
                objectName: "dismissNextTip"
                text: qsTr("Dismiss")
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: tip.viewModel.hideNextTipCommand.execute()
            }
        }
    }
}
