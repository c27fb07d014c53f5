import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit

// The card of a genre or tag: its picture (a colour field without one) with the name on it.
CardControl {
    id: card

    property var item: null
    property bool coverReady: false

    padding: Theme.spacingSmall
    onClicked: if (item) item.activeCommand.execute()
    Accessible.name: item ? item.name : ""

    contentItem: Rectangle {
        radius: Theme.cornerRadiusSmall
        color: Theme.surfaceRaised
        clip: true
        Image {
            anchors.fill: parent
            source: card.item ? card.item.cover : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 300
            onStatusChanged: card.coverReady = status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, card.coverReady ? 0.45 : 0)
        }
        Label {
            objectName: "name"
            anchors.fill: parent
            anchors.margins: Theme.spacing
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: card.coverReady ? "white" : Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }
}
