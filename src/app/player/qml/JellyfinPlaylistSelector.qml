import QtQuick

// The playlist flyout of the Jellyfin connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: true
}
