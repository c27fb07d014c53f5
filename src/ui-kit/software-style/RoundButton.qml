import QtQuick
import QtQuick.Controls
import RarezoRurozo.Style as K
import "SoftwareLook.js" as SoftwareLook

// The kit's RoundButton (RarezoRurozo.Style) as the software renderer draws it (SoftwareLook.js).
K.RoundButton {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], null)
}
