import QtQuick

// The application's yes-or-no question over a window (AppViewModel.ConfirmAsync): a ConfirmDialog
// made from its file with the first question and kept, so that the window's first frame compiles
// none of the dialog's controls. A newer question takes the dialog over.
QtObject {
    id: host

    // The window the dialog opens over.
    required property Window window
    // The id of the question the dialog shows.
    property int questionId: 0
    // The dialog (objectName "appQuestion"), null before the first question.
    property var dialog: null
    signal answered(id: int, yes: bool)

    function ask(id: int, title: string, text: string) {
        if (!dialog) {
            const component = Qt.createComponent("qrc:/qt/qml/RarezoRurozo/Common/ConfirmDialog.qml")
            dialog = component.createObject(window, { objectName: "appQuestion" })
            if (!dialog) {
                console.warn(component.errorString())
                answered(id, false)
                return
            }
            dialog.confirmed.connect(() => host.answered(host.questionId, true))
            dialog.rejected.connect(() => host.answered(host.questionId, false))
        }
        questionId = id
        dialog.title = title
        dialog.text = text
        dialog.open()
    }
}
