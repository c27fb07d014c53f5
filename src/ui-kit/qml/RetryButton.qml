import QtQuick
import QtQuick.Controls

// The Try again of a failure: retry() on a click. `running` says whether the work a retry starts
// runs (a command's isRunning, also while it runs for another reason). From a click until that work
// ends the button turns a ring before its caption and takes no other click; the second click of a
// double click asks nothing either, also when the first retry ended before it came. It stays
// enabled, so that the keyboard stays on it.
ThemeButton {
    id: root

    property bool running: false
    signal retry()

    // A retry asked for here runs.
    readonly property bool busy: asked && running
    property bool asked: false
    // When the last click came (ms since the epoch).
    property double lastClick: 0
    readonly property real ringSize: Math.round(Theme.controlHeight * 0.55)

    function settle() { if (!running) asked = false }
    onRunningChanged: settle()
    leftPadding: busy ? Theme.spacing + ringSize + Theme.spacingSmall : Theme.spacingLarge
    onClicked: {
        const now = Date.now()
        const second = now - lastClick < Qt.styleHints.mouseDoubleClickInterval
        lastClick = now
        if (busy || second) return
        asked = true
        retry()
        // A retry that started nothing leaves the button as it was.
        Qt.callLater(settle) // qmllint disable type
    }

    KitBusyIndicator {
        objectName: "retryRunning"
        x: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        width: root.ringSize
        height: root.ringSize
        padding: 0
        running: root.busy
        visible: running
    }
}
