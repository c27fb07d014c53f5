.pragma library

// The kit's line icons (KitIcon): 24×24 paths by name. A library, so that the engine holds one table
// for all icons instead of one for each icon made (a grid makes an icon a card as it scrolls).
var paths = {
    "ChevronLeft": "M15 5 L8 12 L15 19",
    "ChevronRight": "M9 5 L16 12 L9 19",
    "ChevronUp": "M5 15 L12 8 L19 15",
    "ChevronDown": "M5 9 L12 16 L19 9",
    "Back": "M20 12 L4 12 M11 5 L4 12 L11 19",
    "Menu": "M4 6 L20 6 M4 12 L20 12 M4 18 L20 18",
    "Checkmark": "M5 12.5 L10 17.5 L19 7",
    "Dismiss": "M6 6 L18 18 M18 6 L6 18",
    "Exclamation": "M12 5 L12 14 M12 18.5 L12 19",
    "InfoMark": "M12 10.5 L12 18 M12 6 L12 6.5",
    "Info": "M12 3 A9 9 0 1 1 11.99 3 M12 10.5 L12 16.5 M12 7.5 L12 7.8",
    "Warning": "M12 3 L22 20 L2 20 Z M12 9 L12 14 M12 16.8 L12 17.2",
    "PanelLeftExpand": "M3 5 L21 5 L21 19 L3 19 Z M9 5 L9 19 M13 9 L16 12 L13 15",
    "PanelLeftContract": "M3 5 L21 5 L21 19 L3 19 Z M9 5 L9 19 M16 9 L13 12 L16 15",
    "PanelRightExpand": "M3 5 L21 5 L21 19 L3 19 Z M15 5 L15 19 M11 9 L8 12 L11 15",
    "PanelRightContract": "M3 5 L21 5 L21 19 L3 19 Z M15 5 L15 19 M8 9 L11 12 L8 15",
    "Search": "M10.5 3.5 A7 7 0 1 1 10.49 3.5 M15.5 15.5 L21 21",
    "Refresh": "M19 12 A7 7 0 1 1 16.95 7.05 M17 3 L17 7.5 L12.5 7.5",
    "Folder": "M3 6 L9 6 L11 8 L21 8 L21 19 L3 19 Z M3 11 L21 11",
    "Video": "M3 6 L16 6 L16 18 L3 18 Z M16 10.5 L21 7.5 L21 16.5 L16 13.5",
    "MoviesAndTv": "M3 10 L21 10 L21 20 L3 20 Z M3 10 L3 5 L21 5 L21 10 M9 5 L7 10 M15 5 L13 10",
    "Tv": "M3 5 L21 5 L21 17 L3 17 Z M8 21 L16 21 M12 17 L12 21",
    "VideoClip": "M3 5 L21 5 L21 19 L3 19 Z M10 9 L15 12 L10 15 Z",
    "AppsListDetail": "M4 4 L10 4 L10 10 L4 10 Z M4 14 L10 14 L10 20 L4 20 Z M13 5.5 L20 5.5 M13 8.5 L18 8.5 M13 15.5 L20 15.5 M13 18.5 L18 18.5",
    "BookOpen": "M3 5 L9 5 L12 7 L15 5 L21 5 L21 19 L15 19 L12 21 L9 19 L3 19 Z M12 7 L12 21",
    "Games": "M7 8 L17 8 A5 5 0 0 1 17 18 L15 18 L13 16 L11 16 L9 18 L7 18 A5 5 0 0 1 7 8 Z M6 13 L10 13 M8 11 L8 15 M15.5 12 L15.6 12 M17.5 14 L17.6 14",
    "MusicNote1": "M9 15 A3 3 0 1 1 8.99 15 M12 18 L12 4 L18 6 L18 9 L12 7",
    "Live": "M12 11.8 L12 12.2 M8.5 8.5 A5 5 0 0 0 8.5 15.5 M15.5 8.5 A5 5 0 0 1 15.5 15.5 M5.5 5.5 A9 9 0 0 0 5.5 18.5 M18.5 5.5 A9 9 0 0 1 18.5 18.5",
    "TextBulletListSquare": "M4 4 L20 4 L20 20 L4 20 Z M8 8.5 L8.1 8.5 M11 8.5 L16.5 8.5 M8 12 L8.1 12 M11 12 L16.5 12 M8 15.5 L8.1 15.5 M11 15.5 L16.5 15.5",
    "Tag": "M3 3 L11 3 L21 13 L13 21 L3 11 Z M7.5 7.5 L7.6 7.5",
    "Color": "M12 3 A9 9 0 0 0 12 21 C14 21 14 19 13 18 C12 17 12.5 15 14.5 15 L17 15 A4 4 0 0 0 21 11 C21 6.5 17 3 12 3 Z M7.5 12 L7.6 12 M9.5 7.5 L9.6 7.5 M14.5 7.5 L14.6 7.5",
    "FilmstripPlay": "M4 3 L20 3 L20 21 L4 21 Z M8 3 L8 21 M16 3 L16 21 M4 7.5 L8 7.5 M4 12 L8 12 M4 16.5 L8 16.5 M16 7.5 L20 7.5 M16 12 L20 12 M16 16.5 L20 16.5 M10.5 9.5 L14 12 L10.5 14.5 Z",
    "SoundWaveCircle": "M12 3 A9 9 0 1 1 11.99 3 M8 10.5 L8 13.5 M10.5 8 L10.5 16 M13.5 9.5 L13.5 14.5 M16 11 L16 13",
    "Subtitles": "M3 5 L21 5 L21 19 L3 19 Z M6.5 12 L10.5 12 M13 12 L17.5 12 M6.5 15.5 L14 15.5 M16.5 15.5 L17.5 15.5",
    "Image": "M3 5 L21 5 L21 19 L3 19 Z M3 16 L9 10.5 L14 15 L16.5 12.5 L21 17 M15.5 7.5 A1.5 1.5 0 1 1 15.49 7.5",
    "Database": "M5 6 A7 2.5 0 0 0 19 6 A7 2.5 0 0 0 5 6 M5 6 L5 18 A7 2.5 0 0 0 19 18 L19 6 M5 12 A7 2.5 0 0 0 19 12",
    "Document": "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8"
};

// The path of an icon's name; empty for an unknown one.
function pathOf(name) {
    return paths[name] || "";
}
