import QtQuick
import RarezoRurozo.Kit

// A transient notice: show(type) makes it visible for 3.5 seconds. Calls may overlap: each sets the
// kind at once, and each call's own wait hides the popup when it ends. A kept one (`keep`) stays until
// the user presses a key or a button. `hidden` follows each hide.
LayoutItem {
    id: root

    property string text
    property int displayMs: 3500
    property bool keep: false
    readonly property alias status: tip.status

    signal hidden()

    visible: false
    property real maximumWidth: 480
    implicitWidth: Math.min(tip.implicitWidth, maximumWidth)
    implicitHeight: tip.implicitHeight

    // Hides the popup now (its pending waits then find it hidden).
    function dismiss() {
        if (!visible) return
        visible = false
        hidden()
    }

    function show(type) {
        tip.status = type
        visible = true
        if (keep) return
        const timer = timerComponent.createObject(root) as Timer
        timer.start()
    }
    Connections {
        target: KeyboardInput
        enabled: root.keep && root.visible
        function onActed() { root.dismiss() }
    }

    // Qt 6.4's linter does not see the file's ids inside an inline Component and calls their use
    // unqualified; that warning is silenced on these lines.
    Component {
        id: timerComponent
        Timer {
            interval: root.displayMs // qmllint disable unqualified
            onTriggered: {
                root.visible = false // qmllint disable unqualified
                root.hidden()
                destroy()
            }
        }
    }

    Rectangle {
        id: card
        objectName: "tipCard"
        anchors.fill: parent
        radius: Theme.cornerRadius
        color: Theme.surfaceRaised
        border.color: Theme.stroke
        // The software renderer draws no shader effect: a layer with one would hide the card.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        // By name, not as a type: a type here would load the effects module with every window.
        layer.effect: Qt.createComponent("TipShadow.qml")
    }

    StatusTip {
        id: tip
        anchors.fill: parent
        text: root.text
        padding: Theme.spacing + Theme.spacingSmall
    }
}
