import QtQuick
import QtQuick.Controls
import RarezoRurozo.Style as K
import "SoftwareLook.js" as SoftwareLook

// The kit's TabButton (RarezoRurozo.Style) as the software renderer draws it (SoftwareLook.js).
K.TabButton {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], fill)
    Component {
        id: fill
        PlainRipple { lit: control.enabled && (control.down || control.visualFocus || control.hovered) }
    }
}
