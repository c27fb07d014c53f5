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
        // By count: each store brings the fields anew, and a new model would make every card again,
        // taking the keyboard (and what it types) from the box the user has just clicked.
        model: root.fields.length
        delegate: SettingsCard {
            id: fieldCard
            required property int index
            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property BiliConnectionFieldCards cards: root // qmllint disable unqualified
            readonly property var field: cards.fields[index] ?? ({})
            property bool refused: false
            objectName: field.key ?? ""
            header: field.title ?? ""
            description: refused ? Strings.text("BiliSettingInvalidNumber") : ""
            contentAlignment: SettingsCard.Vertical
            Layout.fillWidth: true
            TextField {
                objectName: "text"
                width: parent.width
                text: fieldCard.field.value ?? ""
                echoMode: fieldCard.field.secret ? TextInput.Password : TextInput.Normal
                selectByMouse: true
                Accessible.name: fieldCard.header
                onEditingFinished: {
                    if (text === fieldCard.field.value || !fieldCard.cards.store) return
                    fieldCard.refused = !fieldCard.cards.store(fieldCard.field.key, text)
                    // Taken: the box shows what was stored (without surrounding blanks) from now on.
                    if (!fieldCard.refused) text = Qt.binding(() => fieldCard.field.value ?? "")
                }
            }
        }
    }
}
