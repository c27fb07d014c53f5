import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material Pane as the software renderer draws it (SoftwareLook.js).
M.Pane {
    id: control
    Component.onCompleted: SoftwareLook.adapt([background], null)
}
