import QtQuick
import RarezoRurozo.Kit

// A card that shows a checked state. With `isEnableCheck` false (the default) a click never changes
// `checked` by itself: the page binds it.
CardControl {
    id: root

    property bool isEnableCheck: false

    checkable: isEnableCheck
    cardColor: checked ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18) : Theme.surface
    hoverColor: checked ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.26) : Theme.surfaceHover
}
