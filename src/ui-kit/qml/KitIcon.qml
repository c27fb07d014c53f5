import QtQuick
import RarezoRurozo.Kit
import "KitIconPaths.js" as IconPaths

// A line icon of the kit, drawn from a 24×24 path: ChevronLeft, ChevronRight, ChevronUp, ChevronDown,
// Back, Menu, Checkmark, Dismiss, Exclamation, InfoMark, Info, Warning, PanelLeftExpand,
// PanelLeftContract, PanelRightExpand, PanelRightContract, Search, Refresh, Folder, Video, MoviesAndTv, Tv,
// TextBulletListSquare, BookOpen, Games, MusicNote1, Live, Tag, Color, FilmstripPlay, SoundWaveCircle, Subtitles,
// Image, Database, Document. An unknown name draws nothing.
Item {
    id: root

    property string name
    property color color: Theme.textPrimary
    property real size: 16
    property real strokeWidth: 1.75

    // The name's path; empty for an unknown name.
    readonly property string path: IconPaths.pathOf(name)

    implicitWidth: size
    implicitHeight: size

    PathIcon {
        anchors.centerIn: parent
        path: root.path
        color: root.color
        size: root.size
        strokeWidth: root.strokeWidth
    }
}
