import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.App

// The window of an opened configuration: the root layout and the tips.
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
}
