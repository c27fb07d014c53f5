import QtQuick
import QtQuick.Controls.Material as M
import "SoftwareLook.js" as SoftwareLook

// The Material ComboBox as the software renderer draws it (SoftwareLook.js); its list's items are this
// style's MenuItem, as Material's are its own.
M.ComboBox {
    id: control
    readonly property color listAccent: M.Material.accent
    readonly property color listForeground: M.Material.foreground
    delegate: MenuItem {
        required property var model
        required property int index
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? model.modelData[control.textRole] : model[control.textRole]) : model.modelData
        M.Material.foreground: control.currentIndex === index ? control.listAccent : control.listForeground
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }
    Component.onCompleted: SoftwareLook.adapt([background, indicator, popup.background], fill)
    Component {
        id: fill
        PlainRipple { lit: control.enabled && (control.pressed || control.visualFocus || control.hovered) }
    }
}
