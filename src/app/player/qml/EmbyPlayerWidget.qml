import QtQuick

// The overlay's widget while an Emby item: cover, title and overview; a click opens the side panel.
ConnectorPlayerWidget {
    hasCover: true
    opensPanel: true
}
