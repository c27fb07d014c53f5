import QtQuick
import QtQuick.Controls.Material as M
import "Ink.js" as Ink

// Material's Button, its text and icon on the accent face in the ink that reads on it (Ink.js); flat,
// plain and disabled ones as Material draws them.
M.Button {
    id: control

    // Captions as they are written (Material's are upper case), whatever the font around. A button
    // given a whole font (font: ...) loses this: give it the members it changes (font.pixelSize).
    font.capitalization: Font.MixedCase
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
