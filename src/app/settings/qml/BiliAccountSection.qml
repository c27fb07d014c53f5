import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup
import RarezoRurozo.Settings

// The settings page's Bilibili section: the signed-in account with sign-in and sign-out, the
// connection settings, and the QR sign-in window (at most one; it closes itself after a sign-in).
ColumnLayout {
    id: root
    objectName: "biliAccountSection"

    property BiliAccountSectionViewModel section: ViewModels.get("BiliAccountSectionViewModel") as BiliAccountSectionViewModel
    property BiliStartupViewModel signIn: ViewModels.get("BiliStartupViewModel") as BiliStartupViewModel
    readonly property alias signInWindow: window

    spacing: Theme.spacingSmall
    Component.onCompleted: if (section) section.reloadBiliUserCommand.execute()

    function openSignIn() {
        section.biliSignIn()
        window.show()
        window.raise()
        window.requestActivate()
    }

    Label {
        objectName: "biliAccountTitle"
        text: Strings.text("BiliAccount")
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacingLarge
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    SettingsCard {
        objectName: "biliAccount"
        Layout.fillWidth: true
        header: !root.section ? "" : root.section.isSignedIn && root.section.userName !== "" ? root.section.userName
              : root.section.isSignedIn ? Strings.text("BiliBili") : Strings.text("BiliNotSignedIn")
        description: !root.section ? "" : root.section.loadError !== "" ? root.section.loadError
                   : root.section.userId !== "" ? "UID " + root.section.userId : Strings.text("BiliAccountDescription")
        RowLayout {
            spacing: Theme.spacingSmall
            Button {
                objectName: "biliSignInButton"
                text: root.section && root.section.isSignedIn ? Strings.text("ReSignIn") : Strings.text("SignIn")
                onClicked: root.openSignIn()
            }
            Button {
                objectName: "biliSignOutButton"
                text: Strings.text("SignOut")
                flat: true
                visible: root.section && root.section.isSignedIn
                enabled: root.section && !root.section.signOutCommand.isRunning
                onClicked: root.section.signOutCommand.execute()
            }
        }
    }

    Label {
        objectName: "biliConnectionTitle"
        text: Strings.text("BiliConnection")
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacingLarge
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Label {
        text: Strings.text("BiliConnectionDescription")
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    BiliConnectionFieldCards {
        objectName: "biliConnectionFields"
        fields: root.section ? root.section.fields : []
        store: (key, text) => root.section.setField(key, text)
        Layout.fillWidth: true
    }

    WindowBase {
        id: window
        objectName: "biliSignInWindow"
        title: Strings.text("BiliBiliSignIn")
        width: 720
        height: 520
        visible: false
        onVisibleChanged: {
            if (!root.signIn) return
            if (visible) root.signIn.reloadQrCodeCommand.execute()
            else {
                root.signIn.cancel()
                root.section.reloadBiliUserCommand.execute()
            }
        }
        // Coming back to the window tries again only after a failed attempt.
        onActiveChanged: if (active && root.signIn) root.signIn.retryIfFailed()

        BiliBiliConfigPanel {
            objectName: "biliSignInPanel"
            anchors.fill: parent
            signIn: root.signIn
        }
        Connections {
            target: root.signIn
            function onSignedIn() { window.close() }
        }
    }
}
