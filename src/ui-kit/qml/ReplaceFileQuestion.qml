import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit

// The question before a save replaces a file: Cancel (focused at first) or Replace, which ends in
// replaced(file). Escape and Cancel leave the file alone.
AppDialog {
    id: root
    objectName: "replaceQuestion"

    property url file
    signal replaced(url file)

    function openFor(url) {
        file = url
        open()
    }

    title: KitStrings.get("Save")
    width: Math.min(420, parent ? parent.width - 2 * Theme.spacingLarge : 420)
    initialFocus: cancelButton
    Label {
        textFormat: Text.PlainText
        anchors.fill: parent
        text: KitStrings.get("FileChooserReplace").replace("{0}", FilePickerSupport.fileNameOf(root.file))
        color: Theme.textPrimary
        wrapMode: Text.Wrap
    }
    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        background: Item {}
        ThemeButton {
            id: cancelButton
            objectName: "replaceCancel"
            text: KitStrings.get("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        ThemeButton {
            objectName: "replaceConfirm"
            text: KitStrings.get("FileChooserReplaceButton")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
    onAccepted: root.replaced(root.file)
}
