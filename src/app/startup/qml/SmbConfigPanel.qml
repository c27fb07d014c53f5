import QtQuick
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The Smb configuration panel of the startup page.
ServerConfigForm {
    property var viewModel
    panel: viewModel ? viewModel.smbPanel : null
    connectorType: 2
    hostLabel: Strings.text("IPAddress")
    hostPlaceholder: "192.168.1.10"
}
