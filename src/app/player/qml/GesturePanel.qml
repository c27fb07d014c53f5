import QtQuick

// Pointer gestures over the video: a tap shows or hides the controls, a double tap toggles full
// screen, press-and-hold plays at triple speed, the wheel changes the volume, a horizontal drag
// previews and then seeks.
Item {
    id: panel
    property var viewModel
    signal activity()
    readonly property var player: viewModel ? viewModel.player : null
    property real dragStartX: 0
    property real dragStartPosition: 0
    property bool dragging: false

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPositionChanged: mouse => {
            panel.activity()
            if (!pressed || !player || player.duration <= 0) return
            let dx = mouse.x - panel.dragStartX
            if (!panel.dragging && Math.abs(dx) > 24) panel.dragging = true
            if (panel.dragging) {
                holdTimer.stop()
                viewModel.isPreviewProgressChanging = true
                viewModel.previewPosition = Math.max(0, Math.min(player.duration,
                    panel.dragStartPosition + dx / width * Math.min(player.duration, 300)))
            }
        }
        onPressed: mouse => {
            panel.dragStartX = mouse.x
            panel.dragStartPosition = player ? player.position : 0
            panel.dragging = false
            holdTimer.restart()
        }
        onReleased: {
            holdTimer.stop()
            if (viewModel.isHoldingSpeedChanging) viewModel.restoreSpeedCommand.execute()
            else if (panel.dragging) viewModel.changePositionCommand.execute(viewModel.previewPosition)
            panel.dragging = false
        }
        onClicked: tapTimer.restart()
        onDoubleClicked: {
            tapTimer.stop()
            viewModel.toggleFullScreenCommand.execute()
        }
        onWheel: wheel => {
            if (wheel.angleDelta.y > 0) viewModel.increaseVolumeCommand.execute()
            else if (wheel.angleDelta.y < 0) viewModel.decreaseVolumeCommand.execute()
        }
    }
    Timer {
        id: tapTimer
        interval: 200
        onTriggered: if (!viewModel.isHoldingSpeedChanging) viewModel.isControlsVisible = !viewModel.isControlsVisible
    }
    Timer {
        id: holdTimer
        interval: 500
        onTriggered: viewModel.tripleSpeedCommand.execute()
    }
    // Clears the feedback flags two seconds after the last step.
    Timer {
        interval: 2000
        running: viewModel.isVolumeChanging || viewModel.isSpeedChanging || viewModel.isProgressChanging
        onTriggered: {
            viewModel.isVolumeChanging = false
            viewModel.isSpeedChanging = false
            viewModel.isProgressChanging = false
        }
    }
}
