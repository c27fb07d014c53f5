import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// A custom chat model: name, identifier (typed, or a folder the user picks) and what the model
// supports. Confirming runs the view model's checks; the dialog stays open when they fail.
AppDialog {
    id: root
    objectName: "chatModelDialog"

    property ChatModelDialogViewModel viewModel: null
    signal confirmed(ChatModelDialogViewModel viewModel)

    function openWith(dialogModel) {
        viewModel = dialogModel as ChatModelDialogViewModel
        nameBox.text = viewModel.name
        idBox.text = viewModel.id
        toolBox.checked = viewModel.isToolSupport
        visionBox.checked = viewModel.isVisionSupport
        open()
    }
    function submit() {
        viewModel.name = nameBox.text
        viewModel.id = idBox.text
        viewModel.isToolSupport = toolBox.checked
        viewModel.isVisionSupport = visionBox.checked
        if (viewModel.accept()) {
            close()
            confirmed(viewModel)
        }
    }

    title: viewModel ? viewModel.title : ""
    implicitWidth: 460
    initialFocus: nameBox
    // Its own surface, whatever the controls' style.
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.cornerRadius
        border.color: Theme.stroke
    }

    // The picker beside the form: the content's height is the form's.
    contentHeight: form.implicitHeight

    ColumnLayout {
        id: form
        width: parent.width
        spacing: Theme.spacing
        Label { textFormat: Text.PlainText; text: Strings.text("AIModelName"); color: Theme.textSecondary; font: Theme.captionFont }
        TextField {
            id: nameBox
            objectName: "nameBox"
            Layout.fillWidth: true
        }
        Label {
            textFormat: Text.PlainText
            text: Strings.text(root.viewModel && root.viewModel.isFolderMode ? "AIModelFolder" : "AIModelId")
            color: Theme.textSecondary
            font: Theme.captionFont
        }
        TextField {
            id: idBox
            objectName: "idBox"
            visible: !root.viewModel || !root.viewModel.isFolderMode
            enabled: !root.viewModel || root.viewModel.isIdEditable
            Layout.fillWidth: true
        }
        RowLayout {
            objectName: "folderPanel"
            visible: !!root.viewModel && root.viewModel.isFolderMode
            Layout.fillWidth: true
            spacing: Theme.spacing
            Button {
                text: Strings.text("AIPickFolder")
                onClicked: picker.pickFolder()
            }
            Label {
                textFormat: Text.PlainText
                objectName: "folderPath"
                text: root.viewModel && root.viewModel.folderPath.length > 0 ? root.viewModel.folderPath
                                                                             : Strings.text("AINoFolderPicked")
                color: root.viewModel && root.viewModel.folderPath.length > 0 ? Theme.textPrimary : Theme.textSecondary
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacing
            CheckBox { id: toolBox; objectName: "toolBox"; text: Strings.text("AIToolSupport") }
            CheckBox { id: visionBox; objectName: "visionBox"; text: Strings.text("AIVisionSupport") }
        }
        // Why Confirm was refused.
        Label {
            textFormat: Text.PlainText
            objectName: "failureText"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.viewModel ? root.viewModel.failureText : ""
            color: Theme.error
            font: Theme.captionFont
            wrapMode: Text.Wrap
        }
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        Button {
            objectName: "confirmButton"
            text: Strings.text("Confirm")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: root.submit()
        }
        Button {
            text: Strings.text("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }

    FilePicker {
        id: picker
        onPicked: (url) => root.viewModel.pickFolder(url.toString())
    }
}
