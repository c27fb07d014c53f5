import QtQuick
import QtQuick.Controls.Material as M

// Material's DialogButtonBox with this style's buttons (a dialog's standard buttons among them), as
// Material's has its own.
M.DialogButtonBox {
    delegate: Button { flat: true }
}
