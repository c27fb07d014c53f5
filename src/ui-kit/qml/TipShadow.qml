import QtQuick
import RarezoRurozo.Kit

// The tip's shadow, in a file of its own that TipPopup loads by name: the effects module and the
// shader compiler it links (about 7 MiB resident) load with the first tip, not with every window.
KitDropShadow {
    radius: 12
    samples: 25
    verticalOffset: 4
    color: Qt.rgba(0, 0, 0, 0.3)
    transparentBorder: true
}
