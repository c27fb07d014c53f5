import QtQuick
import QtQuick.Controls.Material as M

// The Material DialogButtonBox with this style's buttons, as Material's has its own.
M.DialogButtonBox {
    delegate: Button { flat: true }
}
