import QtQuick

// The playlist flyout of the Emby connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: true
}
