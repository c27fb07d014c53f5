import QtQuick
import QtQuick.Controls

// A spin box for a number with `decimals` places. As in SpinBox, value, from, to and stepSize are
// integers: they count the smallest place (value 25 with one decimal is 2.5). The text is shown with
// the control's locale's decimal point and as many places as the number has, never grouped. Typed
// text takes "." and "," alike as the decimal point and no group separator, so "2.5" and "2,5" are
// 2.5 in every locale; text that is no number (a lone "-" when the box loses focus) leaves the value
// as it was.
SpinBox {
    id: root

    property int decimals: 0
    readonly property real factor: Math.pow(10, decimals)

    editable: true
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: RegularExpressionValidator {
        // A sign, digits and at most `decimals` places after one point.
        regularExpression: new RegExp("^[-+\u2212]?[0-9]*([.,][0-9]{0," + Math.max(0, root.decimals) + "})?$")
    }
    textFromValue: (v, locale) => {
        const text = Math.abs(v / root.factor).toFixed(root.decimals)
        const point = locale.decimalPoint === "," ? "," : "."
        return (v < 0 ? "-" : "") + text.replace(".", point)
    }
    valueFromText: (text, locale) => {
        const plain = text.trim().replace(/^\u2212/, "-").replace(/^\+/, "").replace(",", ".")
        const number = /^-?([0-9]+\.?[0-9]*|\.[0-9]+)$/.test(plain) ? Number(plain) : NaN
        return isFinite(number) ? Math.round(number * root.factor) : root.value
    }
}
