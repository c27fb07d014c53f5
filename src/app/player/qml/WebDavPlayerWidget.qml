import QtQuick

// The overlay's widget while a file of a WebDAV server: its title and file name, one line each.
ConnectorPlayerWidget {
    hasCover: false
    opensPanel: false
    subtitleLines: 1
}
