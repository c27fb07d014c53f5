import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings

// The card of one stored setting (a SettingItemViewModel): a switch, a list, a number box or a text
// box, as the setting's kind asks. A value that could not be read says so in place of the description.
SettingsCard {
    id: root

    property SettingItemViewModel item

    objectName: item ? item.key : ""
    header: item ? item.title : ""
    description: !item ? "" : item.isUnreadable ? Strings.text("SettingUnreadable") : item.description
    contentAlignment: item && item.control === "text" ? SettingsCard.Vertical : SettingsCard.Right

    Loader {
        sourceComponent: !root.item ? null
                       : root.item.control === "toggle" ? toggle
                       : root.item.control === "choice" ? choice
                       : root.item.control === "number" ? number
                       : text
        width: root.item && root.item.control === "text" ? parent.width : implicitWidth
    }

    Component {
        id: toggle
        Switch {
            objectName: "toggle"
            checked: root.item.value === true
            onToggled: root.item.value = checked
            Accessible.name: root.header
        }
    }
    Component {
        id: choice
        ComboBox {
            id: box
            objectName: "choice"
            // Wide enough for the longest choice, within 40% of the card.
            property real widest: 0
            Component.onCompleted: {
                let w = 0
                for (const choice of root.item.choices) {
                    metrics.text = choice
                    w = Math.max(w, metrics.advanceWidth)
                }
                widest = w
            }
            implicitWidth: Math.min(Math.max(140, widest + leftPadding + rightPadding + indicator.width + 16),
                                    Math.max(140, root.availableWidth * 0.4))
            TextMetrics {
                id: metrics
                font: box.font
            }
            model: root.item.choices
            currentIndex: root.item.currentIndex
            onActivated: (index) => root.item.currentIndex = index
            Accessible.name: root.header
        }
    }
    Component {
        id: number
        SpinBox {
            id: spin
            objectName: "number"
            readonly property real factor: Math.pow(10, root.item.decimals)
            editable: true
            from: Math.round(root.item.minimum * factor)
            to: Math.round(root.item.maximum * factor)
            stepSize: Math.max(1, Math.round(root.item.stepSize * factor))
            value: Math.round(Number(root.item.value) * factor)
            implicitWidth: 150
            textFromValue: (v, locale) => Number(v / spin.factor).toLocaleString(locale, "f", root.item.decimals)
            valueFromText: (t, locale) => Math.round(Number.fromLocaleString(locale, t) * spin.factor)
            onValueModified: root.item.value = value / factor
            Accessible.name: root.header
        }
    }
    Component {
        id: text
        TextField {
            objectName: "text"
            text: String(root.item.value)
            selectByMouse: true
            onEditingFinished: if (text !== String(root.item.value)) root.item.value = text
            Accessible.name: root.header
        }
    }
}
