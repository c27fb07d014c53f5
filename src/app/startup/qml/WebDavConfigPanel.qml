import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The WebDav configuration panel of the startup page.
ServerConfigForm {
    property StartupPageViewModel viewModel
    panel: viewModel ? viewModel.webDavPanel as StartupPageControlBase : null
    connectorType: ConnectorType.WebDav
    hostLabel: Strings.text("Url")
    hostPlaceholder: Strings.text("WebDavUrlPlaceholderText")
}
