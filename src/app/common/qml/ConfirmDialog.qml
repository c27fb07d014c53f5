import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// A yes-or-no question over the window: the title, the question, Confirm and Cancel. It opens with
// the keyboard on Cancel, marked: Enter answers no until Tab moves to Confirm.
AppDialog {
    id: root

    property string text
    // Set by the first Confirm of an opening: a second click while it closes does nothing.
    property bool answered: false
    signal confirmed()

    onAboutToShow: answered = false
    initialFocus: cancelButton

    width: Math.min(440, parent ? parent.width - 2 * Theme.spacingXLarge : 440)
    // A long question scrolls: the buttons stay on the window.
    height: Math.min(implicitHeight, parent ? parent.height - 2 * Theme.spacingXLarge : implicitHeight)
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.cornerRadius
        border.color: Theme.stroke
    }

    // The scroll bar beside the text is a second content item: the text alone sizes the content.
    contentHeight: question.implicitHeight

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: question.implicitHeight
        clip: contentHeight > height + 1
        boundsBehavior: Flickable.StopAtBounds
        // In the dialog's right padding, beside the text.
        ScrollBar.vertical: ScrollBar {
            parent: scroller.parent
            anchors.top: scroller.top
            anchors.left: scroller.right
            anchors.bottom: scroller.bottom
            policy: scroller.contentHeight > scroller.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Label {
            id: question
            textFormat: Text.PlainText
            objectName: "question"
            width: scroller.width
            text: root.text
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            color: Theme.textPrimary
        }
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        background: Item {}
        ThemeButton {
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
        ThemeButton {
            id: cancelButton
            objectName: "cancelButton"
            text: Strings.text("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
