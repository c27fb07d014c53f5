import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The card of one stored setting (a SettingItemViewModel): a switch, a list, a number box or a text
// box, as the setting's kind asks. A value that could not be read says so in place of the description.
// Off `live`, the control is let go (and what the renderer made for it, such as the style's shadow
// textures), a stand-in of its last size keeping the card's; it is made again when live.
SettingsCard {
    id: root

    property SettingItemViewModel item
    property bool live: true

    objectName: item ? item.key : ""
    header: item ? item.title : ""
    description: !item ? "" : item.isUnreadable ? Strings.text("SettingUnreadable") : item.description
    readonly property bool wide: item ? item.control === "text" || item.control === "secret" : false
    contentAlignment: wide ? SettingsCard.Vertical : SettingsCard.Right

    Item {
        id: slot
        // The control's size while it is made, kept while it is not.
        property real keptWidth: 0
        property real keptHeight: 0
        // Made once at first, so that the card knows its size before it is ever let go.
        property bool measured: false
        implicitWidth: control.item ? (control.item as Item).implicitWidth : keptWidth
        implicitHeight: control.item ? (control.item as Item).implicitHeight : keptHeight
        onImplicitWidthChanged: if (control.item) keptWidth = implicitWidth
        onImplicitHeightChanged: if (control.item) keptHeight = implicitHeight
        width: root.wide ? parent.width : implicitWidth
        height: implicitHeight
        Loader {
            id: control
            objectName: "settingControl"
            // One being typed into stays until it lets go of the focus (which ends the edit). The loader is
            // a focus scope, so its own activeFocus is the control's; the control's, read through `item`,
            // would change as the control goes and loop this binding.
            active: root.live || !slot.measured || activeFocus
            width: parent.width
            sourceComponent: !root.item ? null
                           : root.item.control === "toggle" ? toggle
                           : root.item.control === "choice" ? choice
                           : root.item.control === "number" ? number
                           : text
            onLoaded: {
                slot.keptWidth = (item as Item).implicitWidth
                slot.keptHeight = (item as Item).implicitHeight
                slot.measured = true
            }
        }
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
            onEditingFinished: {
                if (text === String(card.item.value)) return
                card.item.value = text
                // The box shows what was stored (an address without blanks around it) from now on.
                text = Qt.binding(() => String(card.item.value))
            }
            Accessible.name: card.header
        }
    }
}
