import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit

// A spin box for a number with `decimals` places. As in SpinBox, value, from, to and stepSize are
// integers: they count the smallest place (value 25 with one decimal is 2.5). The text is shown with
// the control's locale's decimal point and as many places as the number has, never grouped. Typed
// text takes "." and "," alike as the decimal point and no group separator, so "2.5" and "2,5" are
// 2.5 in every locale; places beyond `decimals` are dropped. Text that is no number ("abc-1e9",
// "1.234,5", a lone "-") is refused as a whole when the edit ends: the value stays as it was and a tip
// says that a number is wanted (a validator would drop its letters one by one and leave a number
// nobody typed). An emptied box keeps its value. A number beyond the range is the nearest end of it.
// A step (the arrow keys, the up and down buttons) starts from the text typed, not from the value the
// text replaced.
SpinBox {
    id: root

    property int decimals: 0
    readonly property real factor: Math.pow(10, decimals)

    // Takes the typed text as Enter would, before the box steps: the spin box would step from the
    // value the text replaced and drop the text.
    function takeTyped() {
        const input = contentItem as TextInput
        if (!editable || !input || input.text === displayText) return
        const typed = numberOf(input.text)
        if (typed === value) return
        NumberBoxSupport.setValue(root, typed)
        valueModified()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) takeTyped()
    }
    Connections {
        target: root.up
        function onPressedChanged() { if (root.up.pressed) root.takeTyped() }
    }
    Connections {
        target: root.down
        function onPressedChanged() { if (root.down.pressed) root.takeTyped() }
    }

    editable: true
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    // Every text is taken as typed; the end of the edit decides (SpinBox's own validator would drop keys).
    validator: RegularExpressionValidator { regularExpression: /.*/ }
    textFromValue: (v, locale) => {
        const text = Math.abs(v / root.factor).toFixed(root.decimals)
        const point = locale.decimalPoint === "," ? "," : "."
        return (v < 0 ? "-" : "") + text.replace(".", point)
    }
    // The value `text` names, the same in every locale; the value as it is for text that is no number
    // (refused with a tip unless the box was emptied).
    function numberOf(text) {
        const plain = text.trim().replace(/^\u2212/, "-").replace(/^\+/, "").replace(",", ".")
        const parts = /^(-?)([0-9]*)(?:\.([0-9]*))?$/.exec(plain)
        if (!parts || (parts[2] + (parts[3] || "")).length === 0) {
            if (plain.length > 0) refusal.open()
            return root.value
        }
        // Places beyond the box's go as text, before any arithmetic: 2.57 in a box of one place is 2.5.
        const places = (parts[3] || "").slice(0, Math.max(0, root.decimals))
        const number = Number(parts[1] + (parts[2] || "0") + "." + (places || "0"))
        // Within the range before it is made an integer: a number past 2^31 would wrap around.
        return Math.max(Math.min(root.from, root.to), Math.min(Math.max(root.from, root.to), Math.round(number * root.factor)))
    }
    valueFromText: (text, locale) => numberOf(text)

    ToolTip {
        id: refusal
        objectName: "numberRefusal"
        text: KitStrings.get("EnterANumber")
        timeout: 4000
    }
}
