import QtQuick
import QtQuick.Controls.Material as M
import "Ink.js" as Ink

// Material's TextField, its selected text in the ink that reads on the selection (Material writes it
// white, 2.6:1 on the dark theme's accent).
M.TextField {
    selectedTextColor: Ink.on(selectionColor)
}
