import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.App

// The title bar's search box of a media server's main window: Enter searches the server; leaving
// the search empties the box. RootLayout makes it only for a source that searches.
TextField {
    id: box

    required property AppViewModel appViewModel
    required property NavigationViewModel navigationViewModel

    objectName: appViewModel.connectorType === ConnectorType.Emby ? "EmbySearchBox" : "JellyfinSearchBox"
    topPadding: 6
    bottomPadding: 6
    placeholderText: Strings.text(appViewModel.connectorType === ConnectorType.Jellyfin
                                  ? "JellyfinSearchPlaceholder" : "EmbySearchPlaceholder")
    font: Theme.bodyFont
    onAccepted: navigationViewModel.search(text)
    Connections {
        target: box.navigationViewModel
        function onKeywordChanged() {
            if (box.navigationViewModel.keyword === "") box.text = ""
        }
    }
}
