import QtQuick

// The playlist flyout of the Smb connector.
ConnectorPlaylistSelector {
    showsEpisodeNumbers: false
}
