import QtQuick
import QtQuick.Controls

// A spin box for a number with `decimals` places. As in SpinBox, value, from, to and stepSize are
// integers: they count the smallest place (value 25 with one decimal is 2.5). The text is shown and
// read in the control's locale, with as many places as the number has; text that is no number
// (a lone "-" when the box loses focus) leaves the value as it was.
SpinBox {
    id: root

    property int decimals: 0
    readonly property real factor: Math.pow(10, decimals)

    editable: true
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    validator: DoubleValidator {
        // Qt 6.4's linter knows no QLocale type; the name is read at run time.
        locale: root.locale.name // qmllint disable type
        bottom: Math.min(root.from, root.to) / root.factor
        top: Math.max(root.from, root.to) / root.factor
        decimals: root.decimals
        notation: DoubleValidator.StandardNotation
    }
    textFromValue: (v, locale) => Number(v / root.factor).toLocaleString(locale, "f", root.decimals)
    valueFromText: (text, locale) => {
        let number = NaN
        try {
            number = Number.fromLocaleString(locale, text)
        } catch (e) {
            number = NaN
        }
        return isFinite(number) ? Math.round(number * root.factor) : root.value
    }
}
