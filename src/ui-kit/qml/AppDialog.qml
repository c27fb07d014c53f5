import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Controls.Material as M

// The base of the program's dialogs: modal, centred over the window that opens it, in the theme of
// the "AppTheme" setting (Theme.elementTheme), closed with Escape. `initialFocus` (a question's
// Cancel, a form's first box) takes the keyboard focus as it opens, a button showing it, so that
// Enter presses what is marked; a box the user clicked while it opened keeps the focus.
Dialog {
    id: root

    property Item initialFocus: null

    // In a view (no application window to inherit from) a popup takes the style's fonts.
    font: Theme.bodyFont

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(implicitWidth, parent ? parent.width - 2 * Theme.spacingXLarge : implicitWidth)
    padding: Theme.spacingXLarge

    // Given as the dialog starts to show and again once it is open (its own focus comes between),
    // unless the user already went to another control of it (a click during the opening).
    function takeInitialFocus() {
        if (!initialFocus || !visible) return
        const current = initialFocus.Window.activeFocusItem
        if (current !== initialFocus) {
            for (let item = current; item; item = item.parent)
                if (item === contentItem || (footer && item === footer)) return
            initialFocus.forceActiveFocus(Qt.TabFocusReason)
        }
        // The popup's own focus came with a reason of its own: marked as by the keyboard.
        if ("focusReason" in initialFocus) initialFocus.focusReason = Qt.TabFocusReason
    }
    // Qt 6.4's linter takes Qt.callLater for a property.
    onAboutToShow: Qt.callLater(takeInitialFocus) // qmllint disable type
    onOpened: takeInitialFocus()
    // A dialog opened again gives its focus back to the control that had it when it closed: a question
    // answered by a click on Confirm would open with Confirm under Enter. It closes with the focus on
    // the initial control, so that only a click during the next opening moves it.
    onClosed: if (initialFocus) initialFocus.focus = true

    Overlay.modal: Rectangle { color: Theme.dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0, 0, 0, 0.35) }

    M.Material.theme: Theme.materialTheme
    M.Material.accent: Theme.accentInk
    M.Material.background: Theme.surfaceRaised
}
