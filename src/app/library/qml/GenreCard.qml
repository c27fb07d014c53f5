import QtQuick
import QtQuick.Controls
import RarezoRurozo.Kit
import RarezoRurozo.Common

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
        // Asked and decoded at the pixels shown; the picture goes with the card.
        BlurCoverImage {
            anchors.fill: parent
            source: !card.item || width <= 0 ? "" : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover
            onStatusChanged: card.coverReady = status === ImageEx.Ready
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, card.coverReady ? 0.45 : 0)
        }
        Label {
            textFormat: Text.PlainText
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
