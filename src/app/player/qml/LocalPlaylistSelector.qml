import QtQuick

// The playlist flyout of the Local connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: false
}
