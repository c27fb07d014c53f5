import QtQuick

// The overlay's widget while a Jellyfin item: cover, title and overview; a click opens the side panel.
ConnectorPlayerWidget {
    hasCover: true
    opensPanel: true
}
