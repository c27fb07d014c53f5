import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A yes-or-no question over the window: the title, the question, Confirm and Cancel.
AppDialog {
    id: root

    property string text
    // Set by the first Confirm of an opening: a second click while it closes does nothing.
    property bool answered: false
    signal confirmed()

    onAboutToShow: answered = false

    width: Math.min(440, parent ? parent.width - 2 * Theme.spacingXLarge : 440)
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.cornerRadius
        border.color: Theme.stroke
    }

    Label {
        objectName: "question"
        anchors.left: parent.left
        anchors.right: parent.right
        text: root.text
        wrapMode: Text.Wrap
        color: Theme.textPrimary
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        background: Item {}
        Button {
            objectName: "confirmButton"
            text: Strings.text("Confirm")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: {
                if (root.answered) return
                root.answered = true
                root.close()
                root.confirmed()
            }
        }
        Button {
            objectName: "cancelButton"
            text: Strings.text("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
