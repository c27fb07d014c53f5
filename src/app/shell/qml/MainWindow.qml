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

    // The question of AppViewModel.ConfirmAsync.
    QuestionHost {
        id: question
        window: root
        onAnswered: (id, yes) => root.appViewModel.answerConfirm(id, yes)
    }

    Connections {
        target: root.appViewModel
        function onConfirmRequested(id: int, title: string, text: string) { question.ask(id, title, text) }
    }
}
