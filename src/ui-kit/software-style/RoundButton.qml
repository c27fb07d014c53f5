import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material RoundButton as the software renderer draws it (SoftwareLook.js).
M.RoundButton {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], null)
}
