import QtQuick
import RarezoRurozo.Kit

// A line icon of the shell's navigation, drawn from a 24×24 path; an unknown name draws nothing.
Item {
    id: root

    property string name
    property color color: Theme.textPrimary
    property real size: 20
    property real strokeWidth: 1.6

    implicitWidth: size
    implicitHeight: size

    readonly property var paths: ({
        "History": "M4 12 A8 8 0 1 0 6.3 6.3 M3.5 4 L3.5 8.5 L8 8.5 M12 7.5 L12 12 L15 14",
        "AppsListDetail": "M4 5 L9 5 L9 10 L4 10 Z M4 14 L9 14 L9 19 L4 19 Z M12 6 L20 6 M12 9 L17 9 M12 15 L20 15 M12 18 L17 18",
        "StarLineHorizontal3": "M9 3.5 L11 8 L15.8 8.4 L12.2 11.5 L13.3 16.2 L9 13.7 L4.7 16.2 L5.8 11.5 L2.2 8.4 L7 8 Z M16 14 L21 14 M16 17.5 L21 17.5 M12 21 L21 21",
        "Home": "M4 11 L12 4 L20 11 M6 9.5 L6 20 L10 20 L10 14 L14 14 L14 20 L18 20 L18 9.5",
        "Heart": "M12 20 L4.6 12.6 A4.3 4.3 0 0 1 12 6.5 A4.3 4.3 0 0 1 19.4 12.6 Z",
        "FilmstripPlay": "M4 4 L20 4 L20 20 L4 20 Z M7.5 4 L7.5 20 M16.5 4 L16.5 20 M10.5 9 L14 12 L10.5 15 Z",
        "Tv": "M3 6 L21 6 L21 17 L3 17 Z M8 20.5 L16 20.5 M9 2.5 L12 6 L15 2.5",
        "Folder": "M3 6 L9 6 L11 8 L21 8 L21 19 L3 19 Z",
        "TextBulletListSquare": "M3.5 3.5 L20.5 3.5 L20.5 20.5 L3.5 20.5 Z M7.5 8 L8 8 M11 8 L17 8 M7.5 12 L8 12 M11 12 L17 12 M7.5 16 L8 16 M11 16 L17 16",
        "Settings": "M12 8.5 A3.5 3.5 0 1 1 11.99 8.5 M12 2.5 L13.6 5 L16.6 4.3 L17.1 7.2 L20 8.3 L18.8 11 L20.8 13.5 L18.3 15.1 L18.5 18.1 L15.5 18.2 L14.2 21 L12 19.2 L9.8 21 L8.5 18.2 L5.5 18.1 L5.7 15.1 L3.2 13.5 L5.2 11 L4 8.3 L6.9 7.2 L7.4 4.3 L10.4 5 Z",
        "Search": "M10.5 3.5 A7 7 0 1 1 10.49 3.5 M15.5 15.5 L21 21"
    })

    PathIcon {
        anchors.centerIn: parent
        path: root.paths[root.name] || ""
        color: root.color
        size: root.size
        strokeWidth: root.strokeWidth
    }
}
