.pragma library

// Material writes white on a highlighted face whatever the accent, and on the kit's light accent that
// reads at 2.6:1. A face is given the darker or the lighter ink, whichever stands out more from it by
// WCAG's contrast ratio; the darker is the kit Theme's accentText.
const dark = Qt.color("#0B1A2A");
const light = Qt.color("#FFFFFF");

function on(face) {
    return contrast(face, dark) >= contrast(face, light) ? dark : light;
}

function contrast(a, b) {
    const la = luminance(a);
    const lb = luminance(b);
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

function luminance(c) {
    const channel = v => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The style's label (an IconLabel) takes the colour `ink` gives; a label a button brings of its own
// keeps its colour.
function follow(label, ink) {
    if (label && String(label).startsWith("QQuickIconLabel"))
        label.color = Qt.binding(ink);
}
