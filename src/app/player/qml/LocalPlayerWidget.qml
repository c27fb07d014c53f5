import QtQuick

// The overlay's widget while a file of a local folder: its thumbnail, name and path, one line each.
ConnectorPlayerWidget {
    hasCover: true
    opensPanel: false
    subtitleLines: 1
}
