import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The Emby configuration panel of the startup page.
ServerConfigForm {
    property var viewModel
    panel: viewModel ? viewModel.embyPanel : null
    connectorType: 3
    hostLabel: Strings.text("Url")
    hostPlaceholder: Strings.text("EmbyUrlPlaceholderText")
}
