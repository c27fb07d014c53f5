import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material TabButton as the software renderer draws it (SoftwareLook.js).
M.TabButton {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], fill)
    Component {
        id: fill
        PlainRipple { lit: control.enabled && (control.down || control.visualFocus || control.hovered) }
    }
}
