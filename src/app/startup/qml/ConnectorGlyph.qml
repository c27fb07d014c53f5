import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The picture of a connector kind; a coloured tile with the kind's initial while the picture is
// missing or loading.
Item {
    id: root

    property int connectorType: 0
    property url source: Connectors.icon(connectorType)
    property real size: 40

    implicitWidth: size
    implicitHeight: size

    readonly property var tints: ["#3A8DDE", "#2FA37A", "#8A63D2", "#52B54B", "#AA5CC3", "#FB7299", "#E2A03F"]

    Rectangle {
        anchors.fill: parent
        radius: Theme.cornerRadius
        visible: image.status !== Image.Ready
        color: root.tints[Math.max(0, Math.min(root.tints.length - 1, root.connectorType))]
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: Connectors.title(root.connectorType).charAt(0).toUpperCase()
            color: "white"
            font.pixelSize: root.size * 0.45
            font.weight: Font.DemiBold
        }
    }
    Image {
        id: image
        anchors.fill: parent
        source: root.source
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        visible: status === Image.Ready
    }
}
