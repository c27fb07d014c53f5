import QtQuick

// The overlay's widget while a file of a WebDAV server: its name and address.
ConnectorPlayerWidget {
    hasCover: false
    opensPanel: false
}
