import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The card of a genre or tag: its picture (a colour field without one) with the name on it.
CardControl {
    id: card

    property var item: null

    padding: Theme.spacingSmall
    onClicked: if (item) item.activeCommand.execute()
    Accessible.name: item ? item.name : ""

    contentItem: Rectangle {
        radius: Theme.cornerRadiusSmall
        color: Theme.surfaceRaised
        clip: true
        Image {
            id: cover
            anchors.fill: parent
            source: card.item ? card.item.cover : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 300
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, cover.status === Image.Ready ? 0.45 : 0)
        }
        Label {
            objectName: "name"
            anchors.fill: parent
            anchors.margins: Theme.spacing
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: cover.status === Image.Ready ? "white" : Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }
}
