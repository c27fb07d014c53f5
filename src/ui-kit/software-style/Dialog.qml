import QtQuick
import QtQuick.Controls
import RarezoRurozo.Style as K
import "SoftwareLook.js" as SoftwareLook

// The kit's Dialog (RarezoRurozo.Style) as the software renderer draws it (SoftwareLook.js), its
// standard buttons this style's.
K.Dialog {
    id: control
    footer: DialogButtonBox {
        visible: count > 0
    }
    Component.onCompleted: SoftwareLook.adapt([background], null)
}
