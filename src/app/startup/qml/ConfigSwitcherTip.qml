import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The switcher's one-time tip under its button; ConfigSwitcher makes it when the tip is asked for.
Popup {
    id: switcherTip
    // The switcher it opens under (its parent).
    required property ConfigSwitcher switcher
    objectName: "ConfigSwitcherTip"
    y: switcherTip.switcher.button.y + switcherTip.switcher.button.height + Theme.spacingSmall
    x: switcherTip.switcher.popupX(width)
    width: 280
    padding: Theme.spacingLarge
    // Escape is the switcher's shortcut: the tip takes no focus, and a second Escape shortcut of the
    // popup's own would make the key ambiguous.
    closePolicy: Popup.CloseOnPressOutside
    background: Rectangle {
        radius: Theme.cornerRadius
        color: Theme.surfaceRaised
        border.color: Theme.accentInk
    }
    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall
        Label {
            textFormat: Text.PlainText
            text: Strings.text("ConfigSwitcherTipTitle")
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        Label {
            textFormat: Text.PlainText
            text: Strings.text("ConfigSwitcherTipDescription")
            font: Theme.captionFont
            color: Theme.textSecondary
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
    }
}
