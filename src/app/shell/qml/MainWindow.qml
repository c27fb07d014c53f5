import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.App
import RarezoRurozo.Common

// The window of an opened configuration: the root layout, the tips and the application's questions.
WindowBase {
    id: root

    required property AppViewModel appViewModel
    required property NavigationViewModel navigationViewModel
    property string appName
    property int elementTheme: 0
    property real maxPageWidth: 1846

    width: 1120
    height: 740
    onElementThemeChanged: Theme.elementTheme = elementTheme

    RootLayout {
        anchors.fill: parent
        appViewModel: root.appViewModel
        navigationViewModel: root.navigationViewModel
        appName: root.appName
        maxPageWidth: root.maxPageWidth
    }

    // The question of AppViewModel.ConfirmAsync; a newer one takes the dialog over.
    ConfirmDialog {
        id: question
        objectName: "appQuestion"
        property int questionId: 0
        onConfirmed: root.appViewModel.answerConfirm(questionId, true)
        onRejected: root.appViewModel.answerConfirm(questionId, false)
    }

    Connections {
        target: root.appViewModel
        function onConfirmRequested(id: int, title: string, text: string) {
            question.questionId = id
            question.title = title
            question.text = text
            question.open()
        }
    }
}
