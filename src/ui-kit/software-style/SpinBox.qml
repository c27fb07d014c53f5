import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material SpinBox as the software renderer draws it (SoftwareLook.js).
M.SpinBox {
    id: control
    Component.onCompleted: {
        SoftwareLook.adapt([background], null)
        SoftwareLook.adapt([up.indicator], upFill)
        SoftwareLook.adapt([down.indicator], downFill)
    }
    Component {
        id: upFill
        PlainRipple { lit: control.up.pressed || control.up.hovered || control.visualFocus }
    }
    Component {
        id: downFill
        PlainRipple { lit: control.down.pressed || control.down.hovered || control.visualFocus }
    }
}
