import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The 115 panel of the startup page: the QR code of the drive's sign-in, the progress and the last
// error, and a refresh link for a new code. Each time the panel shows, a new sign-in starts.
Item {
    id: root

    property OneOneFiveConfigPanelViewModel panel: ViewModels.get("OneOneFiveConfigPanelViewModel") as OneOneFiveConfigPanelViewModel

    onVisibleChanged: {
        if (!panel) return
        if (visible) panel.reloadQrCodeCommand.execute()
        else panel.cancel()
    }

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
                ConnectorGlyph { connectorType: ConnectorType.OneOneFive; size: 40 }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        text: Connectors.title(ConnectorType.OneOneFive)
                        font: Theme.subtitleFont
                        color: Theme.textPrimary
                    }
                    Label {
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
                id: qrBox
                objectName: "qrLoginContainer"
                readonly property real side: Math.max(120, Math.min(260, root.height - 220))
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                Layout.alignment: Qt.AlignHCenter

                Shimmer {
                    objectName: "qrLoadingShimmer"
                    anchors.fill: parent
                    isActive: root.panel && root.panel.isQrCodeLoading
                    visible: isActive
                }
                Image {
                    objectName: "qrCodeImage"
                    anchors.fill: parent
                    source: root.panel ? root.panel.qrCodeImage : ""
                    fillMode: Image.PreserveAspectFit
                    smooth: false
                    visible: root.panel && !root.panel.isQrCodeLoading && root.panel.qrCodeImage !== ""
                }
            }

            Label {
                objectName: "progressTip"
                text: root.panel ? root.panel.tip : ""
                visible: text !== ""
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Label {
                objectName: "errorTip"
                text: root.panel ? root.panel.errorTip : ""
                visible: text !== ""
                color: Theme.error
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Button {
                objectName: "refreshQrButton"
                text: Strings.text("Refresh")
                flat: true
                enabled: root.panel && root.panel.reloadQrCodeCommand.canExecute
                onClicked: root.panel.reloadQrCodeCommand.execute()
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}
