import QtQuick

// The playlist flyout of the WebDav connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: false
}
