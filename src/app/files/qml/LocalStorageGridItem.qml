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
    // Its list's or grid's menu key too.
    function openMenu(x, y) { menu.popup(x, y) }
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    // The cover with the item's mark, length and watched progress.
    component Cover: Rectangle {
        id: coverArea
        property var item: null
        radius: Theme.cornerRadiusSmall
        color: Theme.surfaceRaised
        clip: true

        KitIcon {
            objectName: "mark"
            anchors.centerIn: parent
            visible: coverArea.item !== null && cover.status !== ImageEx.Ready
            name: coverArea.item && coverArea.item.isFolder ? "Folder" : "Video"
            size: Math.max(24, coverArea.height * 0.36)
            strokeWidth: 1.5
            color: Theme.textSecondary
            opacity: coverArea.item && coverArea.item.isFolder ? 1 : 0.55
        }
        ImageEx {
            id: cover
            objectName: "cover"
            anchors.fill: parent
            visible: coverArea.item !== null && !coverArea.item.isFolder && !coverArea.item.isCoverFailed
            source: coverArea.item && !coverArea.item.isFolder ? coverArea.item.cover : ""
            opacity: status === ImageEx.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
            onStatusChanged: if (status === ImageEx.Error && coverArea.item) coverArea.item.onImageFailed()
        }
        Label {
            textFormat: Text.PlainText
            objectName: "durationBadge"
            visible: coverArea.item !== null && coverArea.item.duration > 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacingSmall
            leftPadding: Theme.spacing / 2
            rightPadding: Theme.spacing / 2
            topPadding: Theme.spacingSmall / 2
            bottomPadding: Theme.spacingSmall / 2
            text: coverArea.item ? coverArea.item.durationText : ""
            font: Theme.captionFont
            color: "white"
            background: Rectangle {
                radius: Theme.cornerRadiusSmall
                color: Qt.rgba(0, 0, 0, 0.72)
            }
        }
        ProgressBar {
            objectName: "progress"
            visible: coverArea.item !== null && coverArea.item.progress > 0
            from: 0
            to: 100
            value: coverArea.item ? coverArea.item.safeProgress : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
        }
    }

    contentItem: ColumnLayout {
        spacing: Theme.spacing

        Cover {
            item: card.item
            Layout.fillWidth: true
            Layout.preferredHeight: width / Theme.backdropRatio
        }
        TrimTextBlock {
            objectName: "name"
            text: card.item ? card.item.name : ""
            maxLines: 2
            font: Theme.bodyFont
            color: card.item && card.item.isSelected ? Theme.accentInk : Theme.textPrimary
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.bodySize * 2.9
            verticalAlignment: Text.AlignTop
        }
    }

    ContextMenuArea {
        onRequested: (x, y) => menu.popup(x, y)
    }

    StorageItemMenuHost {
        id: menu
        card: card
        item: card.item
        isLocal: true
    }
}
