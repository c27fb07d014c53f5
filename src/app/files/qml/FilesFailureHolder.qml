import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The state of a place a files page could not show: what failed, why in the user's words, and a
// button that tries again; with a signInText, a button beside it that signs in again.
EmptyHolder {
    id: root

    property string signInText: ""
    signal retry()
    signal signIn()

    emoji: "\u{1F615}"
    title: Strings.text("FileLoadFailed")
    actionElement: Component {
        Row {
            spacing: Theme.spacingSmall
            ThemeButton {
                objectName: "signInAgain"
                // The buttons are made from a component, which sees the file's ids at run time;
                // Qt 6.4's linter calls them unqualified.
                visible: root.signInText.length > 0 // qmllint disable unqualified
                text: root.signInText // qmllint disable unqualified
                highlighted: true
                onClicked: root.signIn() // qmllint disable unqualified
            }
            ThemeButton {
                objectName: "retry"
                text: Strings.text("Retry")
                highlighted: root.signInText.length === 0 // qmllint disable unqualified
                onClicked: root.retry() // qmllint disable unqualified
            }
        }
    }
}
