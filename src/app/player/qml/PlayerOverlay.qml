import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Everything over the video: header, gestures, loading and error states, skip buttons, the
// next-item tip, the bottom progress line and the transport controls.
Item {
    id: overlay
    property var viewModel
    property var playerWindow
    readonly property var player: viewModel ? viewModel.player : null
    property bool pointerOverControls: header.pointerInside || transport.pointerInside

    function showControls() {
        viewModel.isControlsVisible = true
        hideTimer.restart()
    }

    // Hides the controls 1.5 s after the last pointer move, unless the pointer is over them, a
    // menu is open or the end was reached.
    Timer {
        id: hideTimer
        interval: 1500
        onTriggered: {
            if (overlay.pointerOverControls || transport.menuOpen || viewModel.isEnd || !player || !player.isPlaying)
                restart()
            else
                viewModel.isControlsVisible = false
        }
    }

    Connections {
        target: overlay.viewModel
        function onIsControlsVisibleChanged() {
            if (overlay.viewModel.isControlsVisible) hideTimer.restart()
        }
    }

    GesturePanel {
        id: gestures
        anchors.fill: parent
        viewModel: overlay.viewModel
        onActivity: overlay.showControls()
    }

    // Loading and error states.
    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: viewModel.isConnecting || (player && player.isLoading) || viewModel.errorMessage !== ""
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: viewModel.errorMessage === "" && (viewModel.isConnecting || (player && player.isLoading))
            visible: running
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(overlay.width - 64, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: viewModel.errorMessage
            color: "#ffb4a9"
            font.pixelSize: 16
        }
    }

    // Volume and speed feedback.
    Label {
        anchors.centerIn: parent
        visible: viewModel.isVolumeChanging || viewModel.isSpeedChanging || viewModel.isHoldingSpeedChanging
        text: viewModel.isHoldingSpeedChanging ? "3× ▶▶"
              : viewModel.isSpeedChanging && player ? player.playbackRate.toFixed(2) + "×"
              : player ? "🔊 " + Math.round(player.volume) : ""
        font.pixelSize: 28
        padding: 16
        background: Rectangle { color: "#99000000"; radius: 8 }
    }

    OverlayHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        viewModel: overlay.viewModel
        opacity: viewModel.isControlsVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // Opening and ending skip buttons.
    Column {
        anchors.right: parent.right
        anchors.bottom: transport.top
        anchors.margins: 24
        spacing: 8
        Button {
            visible: viewModel.isOpeningSkipButtonVisible
            text: qsTr("Skip opening")
            focusPolicy: Qt.NoFocus
            onClicked: viewModel.skipOpeningCommand.execute()
        }
        Button {
            visible: viewModel.isEndingSkipButtonVisible
            text: qsTr("Skip ending")
            focusPolicy: Qt.NoFocus
            onClicked: viewModel.skipEndingCommand.execute()
        }
    }

    NextTip {
        anchors.right: parent.right
        anchors.bottom: transport.top
        anchors.margins: 24
        viewModel: overlay.viewModel
    }

    OverlayTransportControls {
        id: transport
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: overlay.viewModel
        opacity: viewModel.isControlsVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        onInteracted: overlay.showControls()
    }

    // The thin progress line while the controls are hidden.
    Rectangle {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: 3
        visible: viewModel.isBottomProgressBarVisible && player && player.duration > 0
        width: player && player.duration > 0 ? parent.width * player.position / player.duration : 0
        color: Material.accent
    }
}
