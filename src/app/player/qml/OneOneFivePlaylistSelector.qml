import QtQuick

// The playlist flyout of the 115 connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: false
}
