import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// The editor of one AI service, for every provider: its mark and state, a card per input (a
// masked box for keys and secrets, a text box, or a switch), the predefined models and the user's
// own models. A provider that cannot work here shows why instead.
ColumnLayout {
    id: root

    required property AIServiceItemViewModel service

    spacing: Theme.spacingSmall
    Component.onCompleted: service.load()
    onServiceChanged: if (service) service.load()

    function editModel(model) {
        const dialog = model.modifyDialog()
        if (!dialog) return
        target = model
        if (root.service.kind === 0) chatDialog.openWith(dialog)
        else drawDialog.openWith(dialog)
    }
    function addModel() {
        const dialog = root.service.createModelDialog()
        if (!dialog) return
        target = null
        if (root.service.kind === 0) chatDialog.openWith(dialog)
        else drawDialog.openWith(dialog)
    }
    property AIModelItemViewModel target: null
    function finish(dialog) {
        if (target) target.applyModified(dialog)
        else root.service.addFromDialog(dialog)
        target = null
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.spacing
        spacing: Theme.spacing
        AILogo {
            objectName: "logo"
            provider: root.service.providerName
            avatarSize: root.service.logoHeight > 0 ? root.service.logoHeight : 40
            // The service's name follows.
            nameVisible: false
        }
        Label {
            textFormat: Text.PlainText
            objectName: "serviceName"
            text: root.service.name
            font: Theme.subtitleFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        KitIcon {
            objectName: "completionMark"
            visible: root.service.isCompleted
            name: "Checkmark"
            color: Theme.success
            size: 20
        }
    }

    Label {
        textFormat: Text.PlainText
        objectName: "unavailableReason"
        visible: root.service.unavailableReason.length > 0
        text: root.service.unavailableReason
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Repeater {
        model: root.service.fields
        delegate: SettingsCard {
            id: card
            required property AIFieldViewModel modelData
            required property int index
            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property AIServiceItemViewModel owner: root.service // qmllint disable unqualified
            objectName: "field_" + card.modelData.member
            visible: card.modelData.isShown
            header: card.modelData.label
            description: card.modelData.description
            contentAlignment: card.modelData.kind === 2 ? SettingsCard.Right : SettingsCard.Vertical
            // The editor's width, not the card's own wide default.
            implicitWidth: card.owner ? cardWidth : 0
            readonly property real cardWidth: card.parent ? card.parent.width : 0
            Layout.fillWidth: true

            TextField {
                id: box
                objectName: "box"
                visible: card.modelData.kind !== 2
                width: parent.width
                echoMode: card.modelData.kind === 0 ? TextInput.Password : TextInput.Normal
                placeholderText: card.modelData.placeholder
                text: card.modelData.text
                onTextEdited: card.modelData.edit(box.text)
                Component.onCompleted: if (card.index === 0 && box.visible) box.forceActiveFocus()
            }
            Switch {
                id: toggle
                objectName: "switch"
                visible: card.modelData.kind === 2
                checked: card.modelData.checked
                onToggled: card.modelData.edit(toggle.checked)
            }
        }
    }

    SettingsCard {
        objectName: "predefinedModels"
        visible: root.service.isPredefinedCardVisible
        header: Strings.text("AIPredefinedModels")
        description: root.service.predefinedDescription
        implicitWidth: root.width
        Layout.fillWidth: true
        Button {
            text: Strings.text("AIShowModels")
            flat: true
            onClicked: predefinedPopup.open()
            Popup {
                id: predefinedPopup
                // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
                focus: true
                width: 320
                padding: Theme.spacing
                ModelSection {
                    width: parent.width
                    models: root.service.serverModels
                }
            }
        }
    }

    Label {
        textFormat: Text.PlainText
        visible: root.service.hasCustomModels
        text: Strings.text("AICustomModels")
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacing
        Layout.fillWidth: true
    }
    ModelSection {
        objectName: "customModels"
        visible: root.service.hasCustomModels
        models: root.service.customModels
        editable: true
        emptyText: Strings.text("AINoCustomModels")
        Layout.fillWidth: true
        onAddRequested: root.addModel()
        onEditRequested: (model) => root.editModel(model)
    }

    ChatModelDialog {
        id: chatDialog
        onConfirmed: (dialog) => root.finish(dialog)
    }
    DrawModelDialog {
        id: drawDialog
        onConfirmed: (dialog) => root.finish(dialog)
    }
}
