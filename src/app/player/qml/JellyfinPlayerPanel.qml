import QtQuick

// The side panel of the Jellyfin connector: title, overview and the streams of the media source.
ConnectorPlayerPanel {
}
