import QtQuick

// Pointer gestures over the video. Mouse: a click plays or pauses, a double click toggles full
// screen. Touch: a tap shows or hides the controls, a double tap pauses or resumes. Press and hold
// plays at triple speed; a horizontal drag over the main area previews and then seeks; a vertical
// drag over the right-hand strip changes the volume.
Item {
    id: panel
    property var viewModel
    readonly property var player: viewModel ? viewModel.player : null
    // Player states as the player reports them.
    readonly property int statePlaying: 1
    readonly property int statePaused: 2
    readonly property int stateBuffering: 3
    readonly property int stateSeeking: 4

    // Areas where a press began.
    readonly property int areaNone: 0
    readonly property int areaMain: 1
    readonly property int areaAside: 2

    property point startPoint: Qt.point(0, 0)
    property int interactiveArea: areaNone
    property real totalDeltaX: 0
    property int tapCount: 0
    property bool manipulating: false
    property bool touch: false
    property bool holding: false

    function asideWidth() { return Math.max(80, width / 5) }

    // The position a horizontal drag points at: the whole width is half the duration.
    function newPosition() {
        if (!player || (player.playbackState !== statePlaying && player.playbackState !== statePaused)) return undefined
        let p = player.position + totalDeltaX / Math.max(1, width) * 0.5 * player.duration
        if (p < 0) return 0
        if (p > player.duration) return player.duration - 0.1
        return p
    }

    function manipulationUpdate(dx, dy) {
        if (!viewModel) return
        if (interactiveArea === areaMain) {
            if (Math.abs(dx) <= 2 || Math.abs(dy) >= Math.abs(dx)) return
            if (player && player.playbackState === statePlaying) viewModel.pauseCommand.execute()
            let p = newPosition()
            if (p === undefined) return
            viewModel.isPreviewProgressChanging = true
            viewModel.isControlsVisible = true
            viewModel.previewPosition = p
        } else if (interactiveArea === areaAside) {
            if (Math.abs(dy) <= 5 || Math.abs(dy) <= Math.abs(dx) || !player) return
            let v = Math.max(0, Math.min(viewModel.maxVolume, player.volume + dy / -10))
            viewModel.markVolumeChanging()
            viewModel.setVolumeCommand.execute(v)
        }
    }

    function manipulationCompleted() {
        let seeking = false
        if (viewModel && interactiveArea === areaMain && Math.abs(totalDeltaX) > 10) {
            let p = newPosition()
            seeking = p !== undefined
            if (seeking) viewModel.seekAndResume(p)
        }
        // A drag that seeks nothing ends its preview here; one that seeks, once the player is there.
        if (!seeking && viewModel) viewModel.isPreviewProgressChanging = false
        resetDrag()
    }

    function resetDrag() {
        startPoint = Qt.point(0, 0)
        totalDeltaX = 0
        interactiveArea = areaNone
        manipulating = false
    }

    // The speed goes back to normal after a hold however the press ends.
    function endHold() {
        if (!holding) return
        holding = false
        if (viewModel) viewModel.restoreSpeedCommand.execute()
    }

    MouseArea {
        id: area
        objectName: "gestureArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => {
            panel.touch = mouse.source !== Qt.MouseEventNotSynthesized
            panel.startPoint = Qt.point(mouse.x, mouse.y)
            panel.interactiveArea = mouse.x > panel.width - panel.asideWidth() ? panel.areaAside : panel.areaMain
            panel.holding = false
            holdTimer.restart()
        }
        onPositionChanged: mouse => {
            if (!pressed) return
            let dx = mouse.x - panel.startPoint.x, dy = mouse.y - panel.startPoint.y
            if (!panel.manipulating && (Math.abs(dx) > 5 || Math.abs(dy) > 5)) {
                panel.manipulating = true
                tapTimer.stop()
                holdTimer.stop()
                panel.tapCount = 0
            }
            if (panel.manipulating) {
                panel.totalDeltaX += dx
                panel.manipulationUpdate(dx, dy)
                panel.startPoint = Qt.point(mouse.x, mouse.y)
            }
        }
        onReleased: {
            holdTimer.stop()
            if (panel.holding) {
                panel.endHold()
            } else if (panel.manipulating) {
                panel.manipulationCompleted()
            } else {
                if (panel.tapCount === 0) tapTimer.restart()
                panel.tapCount++
            }
        }
        // The press was taken away (another item grabbed the pointer, the window lost it): no tap,
        // no seek; a hold ends and a drag's preview is dropped.
        onCanceled: {
            holdTimer.stop()
            panel.endHold()
            if (panel.manipulating) {
                panel.resetDrag()
                if (panel.viewModel) panel.viewModel.isPreviewProgressChanging = false
            }
        }
    }
    Timer {
        id: tapTimer
        interval: 200
        onTriggered: {
            let count = panel.tapCount
            panel.tapCount = 0
            let vm = panel.viewModel
            if (!vm || !panel.player) return
            if (count === 2) {
                if (panel.touch) {
                    let state = panel.player.playbackState
                    // Playback that waits for its cache or a seek pauses too.
                    if (state === panel.statePlaying || state === panel.stateBuffering || state === panel.stateSeeking)
                        vm.pauseCommand.execute()
                    else if (panel.player.playbackState === panel.statePaused) vm.resumeCommand.execute()
                } else {
                    vm.toggleFullScreenCommand.execute()
                }
            } else if (count === 1 && !vm.isEnd) {
                if (vm.isControlsVisible && (panel.startPoint.y < 50 || panel.height - panel.startPoint.y < 150)) return
                if (panel.touch) vm.isControlsVisible = !vm.isControlsVisible
                else vm.playPauseCommand.execute()
            }
        }
    }
    Timer {
        id: holdTimer
        interval: 500
        onTriggered: {
            panel.holding = true
            if (panel.viewModel) panel.viewModel.tripleSpeedCommand.execute()
        }
    }
    // Clears the volume, skip and speed indicators two seconds after their last change.
    Timer {
        interval: 500
        repeat: true
        running: panel.visible && panel.viewModel !== null && panel.viewModel !== undefined
        onTriggered: panel.viewModel.clearStaleIndicators()
    }
}
