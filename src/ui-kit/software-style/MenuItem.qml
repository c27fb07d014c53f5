import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material MenuItem as the software renderer draws it (SoftwareLook.js).
M.MenuItem {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], fill)
    Component {
        id: fill
        PlainRipple { lit: control.down || control.highlighted }
    }
}
