import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.Startup

// The window shown when no configuration is opened at start: a fixed-size window that hosts the
// startup page.
WindowBase {
    id: root

    property string appName
    property int elementTheme: 0
    property StartupPageViewModel pageViewModel: null

    // Its fixed size (860 x 500, or the work area of the screen it opens on) is set by StartupWindow.
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowCloseButtonHint
    onElementThemeChanged: Theme.elementTheme = elementTheme

    StartupPage {
        anchors.fill: parent
        focus: true
        appName: root.appName
        viewModel: root.pageViewModel ? root.pageViewModel : ViewModels.get("StartupPageViewModel") as StartupPageViewModel
    }
}
