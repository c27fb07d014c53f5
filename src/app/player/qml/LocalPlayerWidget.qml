import QtQuick

// The overlay's widget while a file of a local folder: its thumbnail, name and path.
ConnectorPlayerWidget {
    hasCover: true
    opensPanel: false
}
