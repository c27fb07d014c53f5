import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// A Bilibili QR sign-in (the startup page's panel, or the settings page's sign-in window). Each time
// it shows, a new sign-in starts; hidden, the running one stops. The account's connection settings
// are below the code.
QrSignInPanel {
    id: root

    property BiliSignInViewModel signIn: ViewModels.get("BiliConfigPanelViewModel") as BiliSignInViewModel

    connectorType: ConnectorType.BiliBili
    isLoading: signIn ? signIn.isQrCodeLoading : false
    image: signIn ? signIn.qrCodeImage : ""
    tip: signIn ? signIn.tip : ""
    errorTip: signIn ? signIn.errorTip : ""
    reloadCommand: signIn ? signIn.reloadQrCodeCommand : null
    needsSettings: signIn ? signIn.needsSettings : false
    settingsTitle: Strings.text("BiliConnection")
    settingsDescription: Strings.text("BiliConnectionDescription")
    settings: BiliConnectionFieldCards {
        objectName: "biliConnectionFields"
        fields: root.signIn ? root.signIn.fields : []
        store: (key, text) => root.signIn.setField(key, text)
        Layout.fillWidth: true
    }

    onIsShownChanged: {
        if (!signIn) return
        if (isShown) signIn.reloadQrCodeCommand.execute()
        else signIn.cancel()
    }
    // A window deleted while the panel shows: nothing polls on behind it.
    Component.onDestruction: if (signIn) signIn.cancel()
}
