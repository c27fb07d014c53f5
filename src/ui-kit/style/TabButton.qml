import QtQuick
import QtQuick.Controls.Material as M

// Material's TabButton with its caption as it is written (Material's are upper case), whatever the
// font around. One given a whole font (font: ...) loses this: give it the members it changes.
M.TabButton {
    font.capitalization: Font.MixedCase
}
