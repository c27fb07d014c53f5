import QtQuick
import RarezoRurozo.Kit

// A pie-shaped countdown: the sector of what is still to run starts as a nearly full disc, waits,
// shrinks, and fades in and out over `duration`, then `completed` is raised. restart(), pause(),
// resume() and stop() drive it; stop() fades the pie out without raising `completed`.
// The countdown steps on a timer (24 steps a run, at most one a second) instead of an animation,
// so an idle window draws a frame a second for it, and it holds while the pie is not shown.
Item {
    id: pie
    property color color: "transparent"
    // Where the sector begins, in degrees clockwise from the right-hand side (270: the top).
    property real startAngle: 270
    // Length of one countdown in milliseconds.
    property int duration: 6000
    signal completed()

    // The authored length of one run; `duration` only changes the playback rate.
    readonly property real authoredSeconds: 10
    readonly property real rate: Math.max(-16, Math.min(16, authoredSeconds / Math.max(duration / 1000, 0.000001)))
    // Progress of the run through its authored length, 0 to 1.
    property real progress: 0
    // Opacity of a stopped pie while it fades out.
    property real fadeLevel: 0
    readonly property bool running: d.running
    readonly property bool paused: d.paused
    // The countdown advances now: running, not paused and shown.
    readonly property bool ticking: step.running

    QtObject {
        id: d
        property bool running: false
        property bool paused: false
        // Length of the run in milliseconds at the current rate.
        property real runMs: 1
        // Time run before the current stretch, and when the current stretch began.
        property real elapsedMs: 0
        property real since: 0

        function runLength() { return pie.authoredSeconds * 1000 / Math.abs(pie.rate) }
        // Starts or holds the step timer as the state asks, keeping the time run so far.
        function update() {
            const want = running && !paused && pie.visible
            if (want === step.running) return
            if (want) {
                since = Date.now()
                step.start()
            } else {
                elapsedMs += Date.now() - since
                step.stop()
                pie.progress = Math.min(1, elapsedMs / runMs)
            }
        }
    }

    // The fraction of the countdown the sector has used up at a progress: full for the first
    // 16.67 %, then shrinking steadily to its last shape at about 92.8 %, kept to the end.
    function fractionAt(p) {
        let c = (p - 0.1667) / 0.7833
        return Math.max(0, Math.min(35 / 36, c))
    }
    // Opacity key frames (0, 0), (0.1667, 0), (0.3, 1), (0.925, 1), (1, 0).
    function opacityAt(p) {
        if (p <= 0.1667) return 0
        if (p < 0.3) return (p - 0.1667) / (0.3 - 0.1667)
        if (p <= 0.925) return 1
        return Math.max(0, (1 - p) / (1 - 0.925))
    }

    function restart() {
        fadeOut.stop()
        fadeLevel = 0
        step.stop()
        progress = 0
        d.runMs = d.runLength()
        d.elapsedMs = 0
        d.paused = false
        d.running = true
        d.update()
    }
    function pause() {
        if (!d.running || d.paused) return
        d.paused = true
        d.update()
    }
    function resume() {
        if (!d.running || !d.paused) return
        d.paused = false
        d.update()
    }
    function stop() {
        let from = sector.opacity
        step.stop()
        d.running = false
        d.paused = false
        fadeLevel = from
        fadeOut.start()
    }

    onVisibleChanged: d.update()
    // A change of duration during a run changes the speed of that run at once.
    onRateChanged: {
        if (!d.running) return
        const at = step.running ? Math.min(1, (d.elapsedMs + Date.now() - d.since) / d.runMs) : progress
        d.runMs = d.runLength()
        d.elapsedMs = at * d.runMs
        d.since = Date.now()
        progress = at
    }

    Timer {
        id: step
        interval: Math.max(1000, d.runMs / 24)
        repeat: true
        onTriggered: {
            pie.progress = Math.min(1, (d.elapsedMs + Date.now() - d.since) / d.runMs)
            if (pie.progress < 1) return
            step.stop()
            d.running = false
            pie.completed()
        }
    }

    activeFocusOnTab: false
    implicitWidth: 24
    implicitHeight: 24
    LayoutMirroring.enabled: false

    NumberAnimation {
        id: fadeOut
        target: pie
        property: "fadeLevel"
        to: 0
        duration: 500
    }

    PieSector {
        id: sector
        objectName: "pieSector"
        anchors.fill: parent
        opacity: d.running ? pie.opacityAt(pie.progress) : pie.fadeLevel
        readonly property real fraction: Math.max(0.01, Math.min(0.99, pie.fractionAt(pie.progress)))
        color: pie.color
        startAngle: pie.startAngle
        sweepAngle: -(1 - fraction) * 360
    }
}
