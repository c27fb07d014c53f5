import QtQuick
import QtQuick.Controls.Material as M
import "Ink.js" as Ink

// Material's Button, its text and icon on the accent face in the ink that reads on it (Ink.js); flat,
// plain and disabled ones as Material draws them.
M.Button {
    id: control

    icon.color: ink.color
    Component.onCompleted: Ink.follow(control.contentItem, () => ink.color)

    QtObject {
        id: ink
        readonly property color color: !control.enabled ? control.M.Material.hintTextColor
            : control.flat && control.highlighted ? control.M.Material.accentColor
            : control.highlighted ? Ink.on(control.checked ? control.M.Material.highlightedCheckedButtonColor
                                                           : control.M.Material.highlightedButtonColor)
            : control.M.Material.foreground
    }
}
