import QtQuick
import RarezoRurozo.Kit
import "KitIconPaths.js" as IconPaths

// A line icon of the kit, drawn from a 24×24 path: ChevronLeft, ChevronRight, ChevronUp, ChevronDown,
// Back, Menu, Checkmark, Dismiss, Exclamation, InfoMark, Info, Warning, PanelLeftExpand,
// PanelLeftContract, PanelRightExpand, PanelRightContract, Search, Refresh, Folder, Video, MoviesAndTv, Tv,
// TextBulletListSquare, BookOpen, Games, MusicNote1, Live, Tag, Color, FilmstripPlay, SoundWaveCircle, Subtitles,
// Image, Database, Document. An unknown name draws nothing.
// It is a PathIcon of the name's path, with no item of its own around it: a grid makes one with
// each card.
PathIcon {
    property string name

    color: Theme.textPrimary
    size: 16
    strokeWidth: 1.75
    // The name's path; empty for an unknown name.
    path: IconPaths.pathOf(name)
}
