import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The small card of a credited person: a round picture (the initial while there is none or it failed),
// the name and the role. A click opens the person's page.
CardControl {
    id: card

    property var item: null
    property bool avatarReady: false

    padding: Theme.spacingSmall
    onClicked: if (item) item.activeCommand.execute()
    Accessible.name: item ? item.name : ""
    implicitWidth: 112

    contentItem: ColumnLayout {
        spacing: 2

        Rectangle {
            objectName: "holder"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(card.availableWidth, 88)
            Layout.preferredHeight: Layout.preferredWidth
            radius: width / 2
            color: Theme.surfaceRaised
            border.color: Theme.stroke
            clip: true

            Label {
                textFormat: Text.PlainText
                objectName: "initial"
                anchors.centerIn: parent
                visible: !card.avatarReady
                text: card.item && card.item.name.length > 0 ? card.item.name.charAt(0) : ""
                font.pixelSize: parent.height * 0.4
                color: Theme.textSecondary
            }
            BasicCoverImage {
                objectName: "avatar"
                anchors.fill: parent
                source: card.item ? card.item.avatar : ""
                visible: status === ImageEx.Ready
                onStatusChanged: card.avatarReady = status === ImageEx.Ready
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "name"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingSmall
            horizontalAlignment: Text.AlignHCenter
            text: card.item ? card.item.name : ""
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Label {
            textFormat: Text.PlainText
            objectName: "role"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.item ? card.item.role : ""
            font: Theme.captionFont
            color: Theme.textSecondary
            elide: Text.ElideRight
        }
        Item { Layout.fillHeight: true }
    }
}
