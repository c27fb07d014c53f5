import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Controls.Material.impl

// The busy ring: the style's ring, turned on the render thread, but shown and hidden at once. The
// style fades it in and out, and that fade is an animation of the UI thread: while it ran, the UI
// thread waited on every frame the render thread drew (a software-drawn window's frame takes
// milliseconds), and the answers that came meanwhile, a page's first rows and covers, waited with it.
BusyIndicator {
    id: control

    contentItem: BusyIndicatorImpl {
        implicitWidth: M.Material.touchTarget
        implicitHeight: M.Material.touchTarget
        color: M.Material.accentColor
        running: control.running
        visible: control.running
    }
}
