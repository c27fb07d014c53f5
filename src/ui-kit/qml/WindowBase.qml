import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Controls.Material as M

// The base of the program's top-level windows: the kit's palette and theme, the system's own frame
// (the title bar inside draws no caption buttons of its own), and a host for transient tips.
ApplicationWindow {
    id: root

    color: Theme.background
    M.Material.theme: Theme.materialTheme
    M.Material.accent: Theme.accentInk
    M.Material.background: Theme.background
    M.Material.foreground: Theme.textPrimary
    font: Theme.bodyFont
    // Controls outside the Material style (Qt's own file and folder dialogs) draw with the palette.
    palette.window: Theme.surface
    palette.windowText: Theme.textPrimary
    palette.base: Theme.surfaceRaised
    palette.alternateBase: Theme.surfaceHover
    palette.text: Theme.textPrimary
    palette.placeholderText: Theme.textSecondary
    palette.button: Theme.textDisabled
    palette.buttonText: Theme.textPrimary
    palette.brightText: Theme.textPrimary
    palette.light: Theme.surface
    palette.midlight: Theme.surfaceHover
    palette.mid: Theme.stroke
    palette.dark: Theme.stroke
    palette.shadow: Theme.shadow
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.accentText
    palette.link: Theme.accentInk
    palette.toolTipBase: Theme.surfaceRaised
    palette.toolTipText: Theme.textPrimary
    minimumWidth: 640
    minimumHeight: 480
    // The part of the window, from its left edge, whose middle the tips keep to and whose width they
    // stay within (a window with a column of its own at the right narrows it).
    property real tipAreaWidth: width

    // Shows a transient notice at the bottom of the window for 3.5 seconds, whatever its kind. A new
    // notice ends the "in progress" ones still showing (their work has come to its result) and the same
    // notice shown before (a retry clicked twice that failed twice says it once).
    function showTip(text, type) { showNotice(text, type, false) }
    // The same, staying until the user acts (a key or a button): a sentence too long to read in that time.
    function showLastingTip(text, type) { showNotice(text, type, true) }
    function showNotice(text, type, lasting) {
        for (let i = 0; i < tipHost.children.length; ++i) {
            const shown = tipHost.children[i]
            if (shown.visible && (shown.status === 4 || (shown.status === type && shown.text === text))) shown.dismiss()
        }
        // The tip's file (and its shadow's effects) compiles with the first tip, not with the window.
        if (!tipComponent) tipComponent = Qt.createComponent("qrc:/qt/qml/RarezoRurozo/Kit/TipPopup.qml")
        const tip = tipComponent.createObject(tipHost, {
            text: text, keep: lasting,
            maximumWidth: Math.max(160, Math.min(480, root.tipAreaWidth - 2 * Theme.spacingLarge)) })
        tip.hidden.connect(() => tip.destroy())
        tip.show(type)
    }

    // The tips' component, made by the first showTip.
    property Component tipComponent: null

    Column {
        id: tipHost
        z: 1000
        spacing: Theme.spacing
        x: Math.max(0, (root.tipAreaWidth - width) / 2)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXLarge
    }
}
