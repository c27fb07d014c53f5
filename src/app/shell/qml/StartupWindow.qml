import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.App
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The window shown when no configuration is opened at start: a fixed-size window that hosts the
// startup page, and the application's questions while there is no main window.
WindowBase {
    id: root

    property string appName
    property int elementTheme: 0
    property StartupPageViewModel pageViewModel: null
    property AppViewModel appViewModel: null

    // Its fixed size (860 wide, as tall as the page needs and at least 500, within the work area of
    // the screen it opens on) is set by StartupWindow, again when the page's height changes.
    readonly property real contentHeight: page.fullHeight
    tipAreaWidth: page.tipAreaWidth
    signal fitRequested()
    onContentHeightChanged: fitRequested()
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowCloseButtonHint
    onElementThemeChanged: Theme.elementTheme = elementTheme

    StartupPage {
        id: page
        anchors.fill: parent
        focus: true
        appName: root.appName
        viewModel: root.pageViewModel ? root.pageViewModel : ViewModels.get("StartupPageViewModel") as StartupPageViewModel
    }

    // The question of AppViewModel.ConfirmAsync.
    QuestionHost {
        id: question
        window: root
        onAnswered: (id, yes) => { if (root.appViewModel) root.appViewModel.answerConfirm(id, yes) }
    }

    Connections {
        target: root.appViewModel
        function onStartupConfirmRequested(id: int, title: string, text: string) { question.ask(id, title, text) }
    }
}
