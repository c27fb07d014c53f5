import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material Popup as the software renderer draws it (SoftwareLook.js).
M.Popup {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], null)
}
