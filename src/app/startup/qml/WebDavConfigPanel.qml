import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The WebDav configuration panel of the startup page.
ServerConfigForm {
    property var viewModel
    panel: viewModel ? viewModel.webDavPanel : null
    connectorType: 1
    hostLabel: Strings.text("Url")
    hostPlaceholder: Strings.text("WebDavUrlPlaceholderText")
}
