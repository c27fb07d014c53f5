import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The grid form of a local storage item card: a 16:9 cover (the video's thumbnail, or a large mark
// for folders and files without one) with the length and the watched progress on it, the name
// below. Click or Enter activates the item; right click or the menu key opens its context menu.
CardControl {
    id: card

    property var item: null

    padding: Theme.spacing
    onClicked: if (item) item.activateCommand.execute()
    enabled: item !== null && item.activateCommand.canExecute
    Keys.onMenuPressed: menu.popup(card, Theme.spacingLarge, card.height / 2)

    contentItem: ColumnLayout {
        spacing: Theme.spacing

        Rectangle {
            id: coverArea
            Layout.fillWidth: true
            Layout.preferredHeight: width / Theme.backdropRatio
            radius: Theme.cornerRadiusSmall
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                objectName: "mark"
                anchors.centerIn: parent
                visible: card.item !== null && cover.status !== Image.Ready
                name: card.item && card.item.isFolder ? "Folder" : "Video"
                size: Math.max(24, coverArea.height * 0.36)
                strokeWidth: 1.5
                color: Theme.textSecondary
                opacity: card.item && card.item.isFolder ? 1 : 0.55
            }
            Image {
                id: cover
                objectName: "cover"
                anchors.fill: parent
                visible: card.item !== null && !card.item.isFolder && !card.item.isCoverFailed
                source: card.item && !card.item.isFolder ? card.item.cover : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: false
                sourceSize.width: 320
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
                onStatusChanged: if (status === Image.Error && card.item) card.item.onImageFailed()
            }
            Rectangle {
                objectName: "durationBadge"
                visible: card.item !== null && card.item.duration > 0
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.spacingSmall
                radius: Theme.cornerRadiusSmall
                color: Qt.rgba(0, 0, 0, 0.72)
                implicitWidth: durationLabel.implicitWidth + Theme.spacing
                implicitHeight: durationLabel.implicitHeight + Theme.spacingSmall
                Label {
                    id: durationLabel
                    anchors.centerIn: parent
                    text: card.item ? card.item.durationText : ""
                    font: Theme.captionFont
                    color: "white"
                }
            }
            ProgressBar {
                objectName: "progress"
                visible: card.item !== null && card.item.progress > 0
                from: 0
                to: 100
                value: card.item ? card.item.safeProgress : 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
            }
        }
        TrimTextBlock {
            objectName: "name"
            text: card.item ? card.item.name : ""
            maxLines: 2
            font: Theme.bodyFont
            color: card.item && card.item.isSelected ? Theme.accent : Theme.textPrimary
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.bodySize * 2.9
            verticalAlignment: Text.AlignTop
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => menu.popup(card, mouse.x, mouse.y)
    }

    StorageItemMenu {
        id: menu
        item: card.item
        isLocal: true
    }
}
