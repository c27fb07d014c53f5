import QtQuick

// The overlay's widget while a file of an SMB share: its name and share path.
ConnectorPlayerWidget {
    hasCover: false
    opensPanel: false
}
