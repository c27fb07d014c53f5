import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material Switch as the software renderer draws it (SoftwareLook.js).
M.Switch {
    id: control
    Component.onCompleted: SoftwareLook.adapt([indicator], fill)
    Component {
        id: fill
        PlainRipple { lit: control.enabled && (control.down || control.visualFocus || control.hovered) }
    }
}
