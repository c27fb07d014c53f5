import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings

// The settings page's Trakt section: the signed-in user with sign-in and sign-out, the code of a
// device sign-in with its address and the time left, and the client settings.
ColumnLayout {
    id: root
    objectName: "traktAccountSection"

    property TraktAccountSectionViewModel section: ViewModels.get("TraktAccountSectionViewModel") as TraktAccountSectionViewModel
    readonly property string phase: section ? section.state : "signedOut"
    readonly property bool signingIn: phase === "requesting" || phase === "waiting"

    spacing: Theme.spacingSmall
    Component.onCompleted: if (section) section.reloadCommand.execute()

    Label {
        textFormat: Text.PlainText
        objectName: "traktAccountTitle"
        text: Strings.text("TraktSetting")
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacingLarge
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    SettingsCard {
        objectName: "traktAccount"
        Layout.fillWidth: true
        header: root.phase === "signedIn" ? (root.section.userName !== "" ? root.section.userName : Strings.text("TraktSignedIn"))
              : Strings.text("TraktNotSignedIn")
        description: root.section && root.section.errorText !== "" ? root.section.errorText
                   : root.phase === "signedIn" ? Strings.text("TraktSignedInDescription")
                   : Strings.text("TraktSettingDescription")
        RowLayout {
            spacing: Theme.spacingSmall
            Button {
                objectName: "traktRetryButton"
                text: Strings.text("Retry")
                visible: !!root.section && root.section.errorText !== "" && !root.signingIn
                enabled: !!root.section && !root.section.retryCommand.isRunning
                onClicked: root.section.retryCommand.execute()
            }
            Button {
                objectName: "traktSignInButton"
                text: root.phase === "signedIn" ? Strings.text("ReSignIn") : Strings.text("SignIn")
                highlighted: root.phase !== "signedIn"
                visible: !root.signingIn
                enabled: !!root.section && !root.section.signInCommand.isRunning
                onClicked: root.section.signInCommand.execute()
            }
            Button {
                objectName: "traktSignOutButton"
                text: Strings.text("SignOut")
                flat: true
                visible: root.phase === "signedIn"
                enabled: !!root.section && !root.section.signOutCommand.isRunning
                onClicked: root.section.signOutCommand.execute()
            }
        }
    }

    SettingsCard {
        objectName: "traktCode"
        visible: root.signingIn
        Layout.fillWidth: true
        header: Strings.text("TraktSignIn")
        description: root.phase === "waiting" ? Strings.text("TraktEnterCodeTip") : Strings.text("TraktRequestingCode")
        contentAlignment: SettingsCard.Vertical

        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingSmall

            Label {
                textFormat: Text.PlainText
                objectName: "traktUserCode"
                visible: root.phase === "waiting"
                text: root.section ? root.section.userCode : ""
                font: Theme.subtitleFont
                color: Theme.textPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                objectName: "traktVerificationUrl"
                visible: root.phase === "waiting"
                text: root.section ? root.section.verificationUrl : ""
                color: Theme.accentInk
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
            ProgressBar {
                objectName: "traktTimeLeft"
                indeterminate: root.phase === "requesting"
                value: root.section ? root.section.timeLeft : 0
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                visible: root.phase === "waiting"
                text: Strings.text("TraktWaiting")
                font: Theme.captionFont
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Flow {
                spacing: Theme.spacingSmall
                Layout.fillWidth: true
                Button {
                    objectName: "traktOpenPageButton"
                    text: Strings.text("TraktOpenPage")
                    visible: root.phase === "waiting"
                    onClicked: root.section.openVerificationPage()
                }
                Button {
                    objectName: "traktCancelButton"
                    text: Strings.text("Cancel")
                    flat: true
                    onClicked: root.section.cancelSignIn()
                }
            }
        }
    }

    Repeater {
        model: root.section ? root.section.fields : []
        delegate: SettingItemControl {
            required property SettingItemViewModel modelData
            item: modelData
            Layout.fillWidth: true
        }
    }
}
