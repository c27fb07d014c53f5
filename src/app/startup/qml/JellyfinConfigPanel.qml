import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The Jellyfin configuration panel of the startup page.
ServerConfigForm {
    property var viewModel
    panel: viewModel ? viewModel.jellyfinPanel : null
    connectorType: 4
    hostLabel: Strings.text("Url")
    hostPlaceholder: Strings.text("JellyfinUrlPlaceholderText")
}
