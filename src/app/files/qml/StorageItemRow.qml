import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The list form of a storage item card (local, SMB and WebDAV items): the kind mark, the name, the
// length when known, and the watched progress along the bottom edge. Click or Enter activates the
// item; right click or the menu key opens its context menu.
CardControl {
    id: card

    property var item: null
    property bool isLocal: false

    implicitHeight: 52
    padding: 0
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    onClicked: if (item) item.activateCommand.execute()
    enabled: item !== null && item.activateCommand.canExecute
    // Its list's or grid's menu key too.
    function openMenu(x, y) { menu.popup(x, y) }
    Keys.onMenuPressed: openMenu(Theme.spacingLarge, card.height / 2)

    contentItem: RowLayout {
        spacing: Theme.spacingLarge
        KitIcon {
            name: card.item && card.item.isFolder ? "Folder" : "Video"
            visible: card.item !== null
            size: 20
            color: Theme.textSecondary
            Layout.alignment: Qt.AlignVCenter
        }
        TrimTextBlock {
            objectName: "name"
            text: card.item ? card.item.name : ""
            maxLines: 1
            font: Theme.bodyFont
            color: card.item && card.item.isSelected ? Theme.accentInk : Theme.textPrimary
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            textFormat: Text.PlainText
            objectName: "durationBadge"
            visible: card.item !== null && card.item.duration !== undefined && card.item.duration > 0
            leftPadding: Theme.spacing
            rightPadding: Theme.spacing
            topPadding: Theme.spacingSmall / 2
            bottomPadding: Theme.spacingSmall / 2
            text: card.item && card.item.durationText !== undefined ? card.item.durationText : ""
            font: Theme.captionFont
            color: Theme.textSecondary
            Layout.alignment: Qt.AlignVCenter
            background: Rectangle {
                radius: Theme.cornerRadiusSmall
                color: Theme.surfaceRaised
            }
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
        anchors.leftMargin: Theme.spacingSmall
        anchors.rightMargin: Theme.spacingSmall
        height: 3
    }

    ContextMenuArea {
        onRequested: (x, y) => menu.popup(x, y)
    }

    StorageItemMenuHost {
        id: menu
        card: card
        item: card.item
        isLocal: card.isLocal
    }
}
