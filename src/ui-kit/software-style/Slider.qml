import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material Slider as the software renderer draws it (SoftwareLook.js).
M.Slider {
    id: control
    Component.onCompleted: SoftwareLook.adapt([handle], fill)
    Component {
        id: fill
        PlainRipple { lit: control.pressed || control.visualFocus || (control.enabled && control.hovered) }
    }
}
