import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Controls.Material

// The base of the program's dialogs: modal, centred over the window that opens it, in the theme of
// the "AppTheme" setting (Theme.elementTheme), closed with Escape.
Dialog {
    id: root

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(implicitWidth, parent ? parent.width - 2 * Theme.spacingXLarge : implicitWidth)
    padding: Theme.spacingXLarge

    Overlay.modal: Rectangle { color: Theme.dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0, 0, 0, 0.35) }

    Material.theme: Theme.materialTheme
    Material.accent: Theme.accent
    Material.background: Theme.surfaceRaised
}
