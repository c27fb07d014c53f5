import QtQuick

// The overlay's widget while a file of the 115 drive plays: its thumbnail when the drive has one,
// its name and its size.
ConnectorPlayerWidget {
    hasCover: true
    opensPanel: false
    subtitleLines: 1
}
