import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The Emby or Jellyfin configuration panel of the startup page, by connectorType (3 Emby, 4 Jellyfin).
ServerConfigForm {
    property StartupPageViewModel viewModel
    readonly property bool isJellyfin: connectorType === 4
    panel: viewModel ? (isJellyfin ? viewModel.jellyfinPanel : viewModel.embyPanel) as StartupPageControlBase : null
    hostLabel: Strings.text("Url")
    hostPlaceholder: Strings.text(isJellyfin ? "JellyfinUrlPlaceholderText" : "EmbyUrlPlaceholderText")
}
