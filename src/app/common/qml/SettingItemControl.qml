import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The card of one stored setting (a SettingItemViewModel): a switch, a list, a number box or a text
// box, as the setting's kind asks. A value that could not be read says so in place of the description.
SettingsCard {
    id: root

    property SettingItemViewModel item

    objectName: item ? item.key : ""
    header: item ? item.title : ""
    description: !item ? "" : item.isUnreadable ? Strings.text("SettingUnreadable") : item.description
    readonly property bool wide: item ? item.control === "text" || item.control === "secret" : false
    contentAlignment: wide ? SettingsCard.Vertical : SettingsCard.Right

    Loader {
        sourceComponent: !root.item ? null
                       : root.item.control === "toggle" ? toggle
                       : root.item.control === "choice" ? choice
                       : root.item.control === "number" ? number
                       : text
        width: root.wide ? parent.width : implicitWidth
    }

    Component {
        id: toggle
        Switch {
            objectName: "toggle"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingItemControl card: root // qmllint disable unqualified
            checked: card.item.value === true
            onToggled: card.item.value = checked
            Accessible.name: card.header
        }
    }
    Component {
        id: choice
        ComboBox {
            id: box
            objectName: "choice"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingItemControl card: root // qmllint disable unqualified
            // Wide enough for the longest choice, within 40% of the card.
            property real widest: 0
            Component.onCompleted: {
                let w = 0
                for (const choice of card.item.choices) {
                    metrics.text = choice
                    w = Math.max(w, metrics.advanceWidth)
                }
                widest = w
            }
            implicitWidth: Math.min(Math.max(140, widest + leftPadding + rightPadding + indicator.width + 16),
                                    Math.max(140, card.availableWidth * 0.4))
            TextMetrics {
                id: metrics
                font: box.font
            }
            model: card.item.choices
            currentIndex: card.item.currentIndex
            onActivated: (index) => card.item.currentIndex = index
            Accessible.name: card.header
        }
    }
    Component {
        id: number
        NumberBox {
            objectName: "number"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingItemControl card: root // qmllint disable unqualified
            decimals: card.item.decimals
            from: Math.round(card.item.minimum * factor)
            to: Math.round(card.item.maximum * factor)
            stepSize: Math.max(1, Math.round(card.item.stepSize * factor))
            value: Math.round(Number(card.item.value) * factor)
            implicitWidth: 150
            onValueModified: card.item.value = value / factor
            Accessible.name: card.header
        }
    }
    Component {
        id: text
        TextField {
            objectName: "text"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingItemControl card: root // qmllint disable unqualified
            text: String(card.item.value)
            echoMode: card.item.control === "secret" ? TextInput.Password : TextInput.Normal
            selectByMouse: true
            onEditingFinished: if (text !== String(card.item.value)) card.item.value = text
            Accessible.name: card.header
        }
    }
}
