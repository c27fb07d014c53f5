import QtQuick

// The overlay's widget while a file of an SMB share: its title and file name, one line each.
ConnectorPlayerWidget {
    hasCover: false
    opensPanel: false
    subtitleLines: 1
}
