import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The 115 panel of the startup page: the drive's QR sign-in with the drive's API settings. Each time
// the panel shows, a new sign-in starts.
QrSignInPanel {
    id: root

    property OneOneFiveConfigPanelViewModel panel: ViewModels.get("OneOneFiveConfigPanelViewModel") as OneOneFiveConfigPanelViewModel

    connectorType: ConnectorType.OneOneFive
    isLoading: panel ? panel.isQrCodeLoading : false
    image: panel ? panel.qrCodeImage : ""
    tip: panel ? panel.tip : ""
    errorTip: panel ? panel.errorTip : ""
    reloadCommand: panel ? panel.reloadQrCodeCommand : null
    needsSettings: panel ? panel.needsSettings : false
    settingsTitle: Strings.text("OneOneFiveSettings")
    settingsDescription: Strings.text("OneOneFiveSettingsDescription")
    settings: Repeater {
        model: root.panel ? root.panel.settings : []
        delegate: SettingItemControl {
            required property SettingItemViewModel modelData
            item: modelData
            Layout.fillWidth: true
        }
    }

    onIsShownChanged: {
        if (!panel) return
        if (isShown) panel.reloadQrCodeCommand.execute()
        else panel.cancel()
    }
    // A window deleted while the panel shows: nothing polls on behind it.
    Component.onDestruction: if (panel) panel.cancel()
}
