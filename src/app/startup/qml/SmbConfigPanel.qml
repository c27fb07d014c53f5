import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The Smb configuration panel of the startup page.
ServerConfigForm {
    property StartupPageViewModel viewModel
    panel: viewModel ? viewModel.smbPanel as StartupPageControlBase : null
    connectorType: ConnectorType.Smb
    hostLabel: Strings.text("IPAddress")
    hostPlaceholder: "192.168.1.10"
}
