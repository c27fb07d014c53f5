import QtQuick

// The side panel of the Emby connector: title, overview and the streams of the media source.
ConnectorPlayerPanel {
}
