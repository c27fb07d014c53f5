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
    // Made when first opened (most visits to the settings do not sign in), then kept.
    property WindowBase signInWindow: null

    spacing: Theme.spacingSmall
    Component.onCompleted: if (section) section.reloadBiliUserCommand.execute()

    function openSignIn() {
        section.biliSignIn()
        if (!signInWindow) signInWindow = signInComponent.createObject(root) as WindowBase
        signInWindow.show()
        signInWindow.raise()
        signInWindow.requestActivate()
    }

    Label {
        textFormat: Text.PlainText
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
        textFormat: Text.PlainText
        objectName: "biliConnectionTitle"
        text: Strings.text("BiliConnection")
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacingLarge
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Label {
        textFormat: Text.PlainText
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

    Component {
        id: signInComponent
        WindowBase {
            id: window
            objectName: "biliSignInWindow"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property BiliAccountSection host: root // qmllint disable unqualified
            title: Strings.text("BiliBiliSignIn")
            width: 720
            height: 520
            visible: false
            // The panel starts the sign-in as the window shows and stops it as it hides.
            onVisibleChanged: if (!visible && host.signIn) host.section.reloadBiliUserCommand.execute()
            // Coming back to the window tries again only after a failed attempt.
            onActiveChanged: if (active && host.signIn) host.signIn.retryIfFailed()

            BiliBiliConfigPanel {
                objectName: "biliSignInPanel"
                anchors.fill: parent
                signIn: window.host.signIn
            }
            Connections {
                target: window.host.signIn
                function onSignedIn() { window.close() }
            }
        }
    }
}
