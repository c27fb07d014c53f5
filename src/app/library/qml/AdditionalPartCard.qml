import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The card of an additional part: a 16:9 picture with the running time and the played share on it,
// the name below (its tool tip when cut). A click plays the part.
CardControl {
    id: card

    property AdditionalPartViewModel part: null

    padding: Theme.spacingSmall
    onClicked: if (part) part.playCommand.execute()
    Accessible.name: part ? part.name : ""

    contentItem: ColumnLayout {
        spacing: Theme.spacingSmall

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: width * 9 / 16
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                anchors.centerIn: parent
                name: "Video"
                size: Math.max(24, parent.height * 0.3)
                color: Theme.textSecondary
                opacity: 0.6
            }
            BasicCoverImage {
                objectName: "partCover"
                anchors.fill: parent
                source: card.part ? card.part.cover : ""
                visible: status === ImageEx.Ready
            }
            Badge {
                objectName: "duration"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                anchors.bottomMargin: Theme.spacingSmall + 4
                visible: card.part !== null && card.part.duration !== ""
                text: card.part ? card.part.duration : ""
            }
            // The played share, 0 to 100 percent.
            Rectangle {
                objectName: "progress"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 4
                color: Qt.rgba(0, 0, 0, 0.5)
                visible: card.part !== null && card.part.progress > 0

                Rectangle {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: parent.width * Math.min(100, card.part ? card.part.progress : 0) / 100
                    color: Theme.accentInk
                }
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "partName"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            text: card.part ? card.part.name : ""
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
            ToolTip.visible: truncated && card.hovered
            ToolTip.text: text
        }
    }
}
