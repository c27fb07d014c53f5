import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Controls.Material

// The base of the program's dialogs: modal, centred over the window that opens it, in the theme of
// the "AppTheme" setting (Theme.elementTheme), closed with Escape. `initialFocus` (a question's
// Cancel) takes the keyboard focus when it opens, showing it, so that Enter presses what is marked.
Dialog {
    id: root

    property Item initialFocus: null

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(implicitWidth, parent ? parent.width - 2 * Theme.spacingXLarge : implicitWidth)
    padding: Theme.spacingXLarge

    onOpened: {
        if (!initialFocus) return
        initialFocus.forceActiveFocus(Qt.TabFocusReason)
        // A control that had the focus already keeps the reason it came with: marked as by the keyboard.
        if ("focusReason" in initialFocus) initialFocus.focusReason = Qt.TabFocusReason
    }

    Overlay.modal: Rectangle { color: Theme.dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0, 0, 0, 0.35) }

    Material.theme: Theme.materialTheme
    Material.accent: Theme.accent
    Material.background: Theme.surfaceRaised
}
