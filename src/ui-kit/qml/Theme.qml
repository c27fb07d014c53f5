pragma Singleton
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M

// The one visual language of the program: palette, type scale, spacing grid and shapes.
QtObject {
    id: theme

    // The "AppTheme" setting: 0 follows the application (dark), 1 light, 2 dark.
    property int elementTheme: 0
    readonly property bool dark: elementTheme !== 1
    readonly property int materialTheme: dark ? M.Material.Dark : M.Material.Light

    // Palette
    readonly property color accent: "#4FA3F7"
    // Text on the accent, which is light in both themes: white on it reads at 2.6:1.
    readonly property color accentText: "#0B1A2A"
    // The accent as text, an icon or a thin mark on the theme's surfaces, and Material's accent: on
    // the light ones the accent reads at 2.4:1, this darker shade of its hue at 5.7:1 (white on it
    // at 6.1:1).
    readonly property color accentInk: dark ? accent : "#0861B9"
    readonly property color background: dark ? "#121317" : "#F6F7F9"
    readonly property color surface: dark ? "#1C1D22" : "#FFFFFF"
    readonly property color surfaceRaised: dark ? "#25262C" : "#FFFFFF"
    readonly property color surfaceHover: dark ? "#2C2D34" : "#EEF0F3"
    readonly property color stroke: dark ? "#33343B" : "#DADDE2"
    readonly property color textPrimary: dark ? "#F1F2F4" : "#16171A"
    readonly property color textSecondary: dark ? "#A9ACB4" : "#5A5E66"
    readonly property color textDisabled: dark ? "#63666E" : "#A2A5AB"
    readonly property color shadow: dark ? "#000000" : "#30000000"
    readonly property color info: accentInk
    readonly property color success: dark ? "#6CCB5F" : "#0F7B0F"
    readonly property color warning: dark ? "#FCE100" : "#9D5D00"
    readonly property color error: dark ? "#FF99A4" : "#C42B1C"

    // Type scale (pixels)
    readonly property int titleSize: 28
    readonly property int subtitleSize: 20
    readonly property int bodySize: 14
    readonly property int captionSize: 12
    readonly property font titleFont: Qt.font({ pixelSize: titleSize, weight: Font.DemiBold })
    readonly property font subtitleFont: Qt.font({ pixelSize: subtitleSize, weight: Font.DemiBold })
    // The program's font: top-level windows, the player's root and popups outside a window's font
    // take it. Captions are drawn as they are written by the kit's styles' buttons themselves.
    readonly property font bodyFont: Qt.font({ pixelSize: bodySize })
    readonly property font bodyStrongFont: Qt.font({ pixelSize: bodySize, weight: Font.DemiBold })
    readonly property font captionFont: Qt.font({ pixelSize: captionSize })

    // Spacing grid: every gap and padding is a multiple of `grid`.
    readonly property int grid: 8
    readonly property int spacingSmall: grid / 2
    readonly property int spacing: grid
    readonly property int spacingLarge: grid * 2
    readonly property int spacingXLarge: grid * 3

    // Shapes
    readonly property int cornerRadius: 8
    readonly property int cornerRadiusSmall: 4
    readonly property int controlHeight: 32
    readonly property int focusWidth: 2

    // False while a list is being scrolled: cards start no hover animation then.
    property bool isScrollIdle: true

    // Motion
    readonly property int fadeDuration: 250
    readonly property int shimmerDuration: 1600

    // Media aspect ratios (width / height)
    readonly property real posterRatio: 2 / 3
    readonly property real backdropRatio: 16 / 9
}
