import QtQuick
import RarezoRurozo.Kit

// The window shown while no configuration is stored.
WindowBase {
    id: root

    property string appName
    property int elementTheme: 0

    width: 960
    height: 640
    onElementThemeChanged: Theme.elementTheme = elementTheme

    Text {
        anchors.centerIn: parent
        text: root.appName
        font: Theme.titleFont
        color: Theme.textPrimary
    }
}
