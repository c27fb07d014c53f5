import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.App
import RarezoRurozo.Startup

// The window shown when no configuration is opened at start: a fixed-size window that hosts the
// startup page.
WindowBase {
    id: root

    property string appName
    property int elementTheme: 0
    property StartupPageViewModel pageViewModel: null

    width: 860
    height: 500
    minimumWidth: 860
    maximumWidth: 860
    minimumHeight: 500
    maximumHeight: 500
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowCloseButtonHint
    onElementThemeChanged: Theme.elementTheme = elementTheme

    StartupPage {
        anchors.fill: parent
        focus: true
        appName: root.appName
        viewModel: root.pageViewModel ? root.pageViewModel : ViewModels.get("StartupPageViewModel")
    }
}
