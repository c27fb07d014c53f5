import QtQuick
import QtQuick.Controls.Material as M

// Material's Dialog with this style's button box, so that its standard buttons are this style's
// (Material's own box would make Material's buttons).
M.Dialog {
    footer: DialogButtonBox {
        visible: count > 0
    }
}
