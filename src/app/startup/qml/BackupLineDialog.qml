import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// Adds or edits a backup line. Open it with openForNew() or openForEdit(line) (a map with Id, Name,
// Host, Port and Path); on a checked confirmation it emits `submitted(line)` with the line's map
// (the edited line keeps its Id) and closes. An unchecked form shows its tip and stays open.
AppDialog {
    id: root
    objectName: "backupLineDialog"

    signal submitted(var line)

    function openForNew() {
        editor.reset()
        open()
    }
    function openForEdit(line) {
        editor.setSource(line)
        open()
    }
    function submit() {
        if (!editor.checkBackupLine()) return
        root.submitted(editor.getData())
        root.close()
    }

    title: editor.title
    implicitWidth: 440
    initialFocus: nameBox

    BackupLineEditor { id: editor }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacing

        Label {
            textFormat: Text.PlainText
            text: Strings.text("LineName")
            font: Theme.captionFont
            color: Theme.textSecondary
        }
        TextField {
            id: nameBox
            objectName: "LineNameBox"
            Layout.fillWidth: true
            text: editor.lineName
            onTextEdited: editor.lineName = text
            onAccepted: hostBox.forceActiveFocus()
        }
        Label {
            textFormat: Text.PlainText
            text: Strings.text("BackupLines")
            font: Theme.captionFont
            color: Theme.textSecondary
        }
        TextField {
            id: hostBox
            objectName: "HostBox"
            Layout.fillWidth: true
            placeholderText: "https://example.com:8096"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: editor.host
            onTextEdited: editor.host = text
            onAccepted: root.submit()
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
}
