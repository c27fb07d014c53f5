import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// One entry of the navigation pane, bound to an AppNavigationItemViewModel (or set by hand):
// icon, title, selection bar and an unread dot. Activating it runs the item's navigate command.
ItemDelegate {
    id: root

    property var item: null
    property string symbol: item ? item.symbol : ""
    property string title: item ? item.title : ""
    property bool isSelected: item ? item.isSelected : false
    property bool showUnread: item ? item.showUnread : false
    property bool compact: false

    visible: item ? item.isVisible : true
    highlighted: isSelected
    implicitHeight: 40
    padding: Theme.spacing
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    ToolTip.visible: compact && hovered
    ToolTip.text: title

    onClicked: if (item) item.navigateCommand.execute()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.cornerRadiusSmall + 2
        color: root.isSelected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
             : root.hovered ? Theme.surfaceHover : "transparent"
        border.width: root.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.accent
        Rectangle {
            objectName: "selectionBar"
            visible: root.isSelected
            width: 3
            height: 16
            radius: 1.5
            color: Theme.accent
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacing + Theme.spacingSmall
        Item {
            implicitWidth: 20
            implicitHeight: 20
            Layout.leftMargin: Theme.spacingSmall
            KitIcon {
                anchors.centerIn: parent
                name: root.symbol
                size: 18
                color: root.isSelected ? Theme.accent : Theme.textPrimary
            }
            Rectangle {
                objectName: "unreadDot"
                visible: root.showUnread
                width: 8
                height: 8
                radius: 4
                color: Theme.error
                anchors.right: parent.right
                anchors.top: parent.top
            }
        }
        Label {
            text: root.title
            visible: !root.compact
            font: root.isSelected ? Theme.bodyStrongFont : Theme.bodyFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
