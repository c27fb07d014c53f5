import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// A QR sign-in: the kind's title, the code (a shimmer while it loads), the progress and the last
// error, a refresh link for a new code, and the kind's own settings (a foldable group, open while
// they are missing; the code is hidden then). The view model behind it runs the sign-in.
Item {
    id: root

    property int connectorType: ConnectorType.Local
    property bool isLoading: false
    property string image: ""
    property string tip: ""
    property string errorTip: ""
    property Command reloadCommand
    // The kind's settings: a group shown when it has a title; its cards go into `settings`.
    property string settingsTitle: ""
    property string settingsDescription: ""
    property bool needsSettings: false
    property alias settings: settingsGroup.items
    // On screen: visible in a window that is shown. A kind starts its sign-in when this turns true
    // and stops it when it turns false, the window closing or hiding included.
    readonly property bool isShown: visible && Window.window !== null && Window.window.visible

    onNeedsSettingsChanged: if (needsSettings) settingsGroup.isExpanded = true
    Component.onCompleted: if (needsSettings) settingsGroup.isExpanded = true

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 2 * Theme.spacingXLarge, 480)
            x: (parent.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacing

            RowLayout {
                spacing: Theme.spacing + Theme.spacingSmall
                Layout.bottomMargin: Theme.spacing
                Layout.fillWidth: true
                ConnectorGlyph { connectorType: root.connectorType; size: 40 }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: Connectors.title(root.connectorType)
                        font: Theme.subtitleFont
                        color: Theme.textPrimary
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "tipBlock"
                        text: Strings.text("QRLoginTip")
                        font: Theme.captionFont
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }

            Item {
                objectName: "qrLoginContainer"
                // A failure that left no code shows its sentence where the code was, not under an
                // empty square.
                visible: !root.needsSettings && (root.isLoading || root.image !== "")
                readonly property real side: Math.max(120, Math.min(260, root.height - 220))
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                Layout.alignment: Qt.AlignHCenter

                Shimmer {
                    objectName: "qrLoadingShimmer"
                    anchors.fill: parent
                    isActive: root.isLoading
                    visible: isActive
                }
                Image {
                    objectName: "qrCodeImage"
                    anchors.fill: parent
                    source: root.image
                    fillMode: Image.PreserveAspectFit
                    smooth: false
                    visible: !root.isLoading && root.image !== ""
                }
            }

            Label {
                textFormat: Text.PlainText
                objectName: "progressTip"
                text: root.tip
                visible: text !== ""
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                textFormat: Text.PlainText
                objectName: "errorTip"
                text: root.errorTip
                visible: text !== ""
                color: Theme.error
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            // Beside what it retries: above the settings, which may be long.
            Button {
                objectName: "refreshQrButton"
                text: Strings.text("Refresh")
                flat: true
                enabled: root.reloadCommand && root.reloadCommand.canExecute
                // A fast drive has shown the new code before the second press of a double click,
                // whose click would ask for yet another.
                property bool isSecondOfDouble: false
                onPressed: isSecondOfDouble = false
                onDoubleClicked: isSecondOfDouble = true
                onClicked: if (!isSecondOfDouble) root.reloadCommand.execute()
                Layout.alignment: Qt.AlignHCenter
            }
            SettingsExpander {
                id: settingsGroup
                objectName: "signInSettings"
                visible: root.settingsTitle !== ""
                header: root.settingsTitle
                description: root.settingsDescription
                Layout.fillWidth: true
            }
        }
    }
}
