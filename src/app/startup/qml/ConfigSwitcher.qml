import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The main window's configuration switcher: a title-bar button whose flyout lists the backup lines
// of the open configuration, the other stored configurations (with a search once there are more than
// five) and the way to add another. Loads its list when created and shows its tip once; Escape, a
// press elsewhere and the window's owner (dismissTip, when another page shows) close it. The flyout
// and the tip are made from their files when first asked for (then kept), so the window's first
// frame compiles and makes none of their cards, menus and dialogs.
Item {
    id: root

    // The application view model (the shell's type, which this area cannot name).
    property var appViewModel
    property ConfigSwitcherViewModel viewModel: ViewModels.get("ConfigSwitcherViewModel") as ConfigSwitcherViewModel
    readonly property bool hasOtherConfigs: !!viewModel && !viewModel.isNoOtherConfigs
    // The flyout, a Popup (typed as an object: the style's popup and its shadow's effects compile
    // with the flyout, not with the title bar); null until the first click.
    readonly property QtObject flyout: d.flyout
    readonly property alias button: switchButton
    // Where the open tip ends in the window, 0 while it is closed.
    readonly property real tipBottom: d.tip && d.tip.visible ? root.mapToItem(null, 0, d.tip.y + d.tip.height).y : 0

    implicitWidth: switchButton.implicitWidth
    implicitHeight: switchButton.implicitHeight

    Component.onCompleted: if (viewModel) viewModel.initializeForRootLayout()

    // The x of a popup under the button: towards the window's inside, whichever side the button is on.
    function popupX(popupWidth: real): real {
        const window = root.Window.window
        if (!window) return 0
        const origin = root.mapToItem(null, 0, 0)
        return Math.max(-origin.x + Theme.spacing, Math.min(0, window.width - origin.x - popupWidth - Theme.spacing))
    }

    // Closes the tip where it shows.
    function dismissTip() { if (d.tip && d.tip.visible) d.tip.close() }

    function toggleFlyout() {
        if (!d.flyout) d.flyout = d.make("ConfigSwitcherFlyout.qml")
        if (!d.flyout) return
        if (d.flyout.visible) d.flyout.close()
        else d.flyout.open()
    }

    QtObject {
        id: d
        property var flyout: null
        property var tip: null
        function make(file: string) {
            const component = Qt.createComponent(Qt.resolvedUrl(file))
            const popup = component.createObject(root, { switcher: root })
            if (!popup) console.warn(component.errorString())
            return popup
        }
    }

    // The tip takes no focus (the page keeps the keyboard), so Escape reaches it as a shortcut.
    Shortcut {
        sequence: "Esc"
        enabled: !!d.tip && d.tip.visible
        onActivated: root.dismissTip()
    }

    Connections {
        target: root.viewModel
        function onRequestCloseSwitcher() { if (d.flyout) d.flyout.close() }
        function onSwitcherTipRequested() {
            if (!d.tip) d.tip = d.make("ConfigSwitcherTip.qml")
            if (d.tip) d.tip.open()
        }
    }

    ToolButton {
        id: switchButton
        objectName: "ConfigSwitcherButton"
        anchors.centerIn: parent
        enabled: !!root.appViewModel && !root.appViewModel.isOverallLoading
        flat: true
        implicitHeight: 32
        implicitWidth: 40
        Accessible.name: Strings.text("SwitchToOtherConfig")
        ToolTip.visible: hovered && !(d.flyout && d.flyout.visible)
        ToolTip.delay: 600
        ToolTip.text: Strings.text("SwitchToOtherConfig")
        contentItem: Item {
            // Two opposed arrows: switch.
            Canvas {
                anchors.centerIn: parent
                width: 18
                height: 18
                property color stroke: switchButton.enabled ? Theme.textPrimary : Theme.textDisabled
                onStrokeChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = stroke
                    ctx.lineWidth = 1.6
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.beginPath()
                    ctx.moveTo(3, 6); ctx.lineTo(15, 6); ctx.moveTo(11, 2); ctx.lineTo(15, 6); ctx.lineTo(11, 10)
                    ctx.moveTo(15, 12); ctx.lineTo(3, 12); ctx.moveTo(7, 8); ctx.lineTo(3, 12); ctx.lineTo(7, 16)
                    ctx.stroke()
                }
            }
        }
        onClicked: root.toggleFlyout()
    }
}
