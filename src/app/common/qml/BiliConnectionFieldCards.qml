import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The Bilibili account's connection settings (BiliConnectionFields) as text cards, the secret as a
// password. `store(key, text)` stores a field and answers whether the text was taken.
ColumnLayout {
    id: root

    property var fields: []
    property var store: null

    spacing: Theme.spacingSmall

    Repeater {
        model: root.fields
        delegate: SettingsCard {
            id: fieldCard
            required property var modelData
            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property BiliConnectionFieldCards cards: root // qmllint disable unqualified
            property bool refused: false
            objectName: modelData.key
            header: modelData.title
            description: refused ? Strings.text("BiliSettingInvalidNumber") : ""
            contentAlignment: SettingsCard.Vertical
            Layout.fillWidth: true
            TextField {
                objectName: "text"
                width: parent.width
                text: fieldCard.modelData.value
                echoMode: fieldCard.modelData.secret ? TextInput.Password : TextInput.Normal
                selectByMouse: true
                Accessible.name: fieldCard.header
                onEditingFinished: {
                    if (text === fieldCard.modelData.value || !fieldCard.cards.store) return
                    fieldCard.refused = !fieldCard.cards.store(fieldCard.modelData.key, text)
                }
            }
        }
    }
}
