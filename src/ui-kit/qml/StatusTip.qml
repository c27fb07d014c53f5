import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// An inline message with one indicator for its kind: an icon for information, warning, success and
// error, a spinning ring while loading.
LayoutItem {
    id: root

    enum InfoType { Information = 0, Error = 1, Warning = 2, Success = 3, Loading = 4 }

    property string text
    property int status: StatusTip.Information
    property alias background: frame.color
    property alias radius: frame.radius
    property int padding: Theme.spacing
    property alias textItem: label

    readonly property color statusColor: status === StatusTip.Error ? Theme.error
                                       : status === StatusTip.Warning ? Theme.warning
                                       : status === StatusTip.Success ? Theme.success
                                       : Theme.info

    implicitWidth: row.implicitWidth + 2 * padding
    implicitHeight: Math.max(row.implicitHeight + 2 * padding, Theme.controlHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        id: frame
        anchors.fill: parent
        color: "transparent"
        radius: Theme.cornerRadius
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: root.padding
        spacing: Theme.spacing

        Item {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter

            Rectangle {
                id: badge
                objectName: "statusBadge"
                anchors.fill: parent
                radius: width / 2
                color: root.statusColor
                visible: root.status >= StatusTip.Information && root.status <= StatusTip.Success

                KitIcon {
                    anchors.centerIn: parent
                    size: 14
                    strokeWidth: 2.2
                    color: Theme.dark ? "#111111" : "#FFFFFF"
                    name: root.status === StatusTip.Error ? "Dismiss"
                        : root.status === StatusTip.Warning ? "Exclamation"
                        : root.status === StatusTip.Success ? "Checkmark"
                        : "InfoMark"
                }
            }

            KitBusyIndicator {
                id: ring
                objectName: "statusRing"
                anchors.centerIn: parent
                width: 24
                height: 24
                padding: 0
                running: root.status === StatusTip.Loading
                visible: running
            }
        }

        Label {
            id: label
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.text
            wrapMode: Text.Wrap
            font: Theme.bodyFont
            color: Theme.textPrimary
        }
    }
}
