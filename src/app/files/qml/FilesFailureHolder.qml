import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The state of a place a files page could not show: what failed, why in the user's words, and a
// button that tries again.
EmptyHolder {
    id: root

    signal retry()

    emoji: "\u{1F615}"
    title: Strings.text("FileLoadFailed")
    actionElement: Component {
        Button {
            objectName: "retry"
            text: Strings.text("Retry")
            highlighted: true
            // The button is made from a component, which sees the file's ids at run time; Qt 6.4's
            // linter calls them unqualified.
            onClicked: root.retry() // qmllint disable unqualified
        }
    }
}
