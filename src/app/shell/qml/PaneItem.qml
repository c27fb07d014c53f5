import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// One entry of the navigation pane, bound to an AppNavigationItemViewModel.
ItemDelegate {
    id: root

    property AppNavigationItemViewModel item: null
    property bool compact: false
    readonly property bool isSelected: item ? item.isSelected : false

    visible: item ? item.isVisible : true
    implicitHeight: 40
    padding: Theme.spacing
    focusPolicy: Qt.StrongFocus
    Accessible.name: item ? item.title : ""
    // The compact pane names the entry under the pointer for a moment; a press puts the name away
    // until the pointer leaves.
    property bool tipDismissed: false
    onPressed: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false
    ToolTip.visible: compact && hovered && !tipDismissed
    ToolTip.text: item ? item.title : ""
    ToolTip.delay: 400
    ToolTip.timeout: 3000

    onClicked: if (item) item.navigateCommand.execute()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.cornerRadiusSmall + 2
        color: root.isSelected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
             : root.hovered ? Theme.surfaceHover : "transparent"
        border.width: root.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.accentInk
        Rectangle {
            visible: root.isSelected
            width: 3
            height: 16
            radius: 1.5
            color: Theme.accentInk
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacing + 4
        ShellIcon {
            Layout.leftMargin: 4
            name: root.item ? root.item.symbol : ""
            color: root.isSelected ? Theme.accentInk : Theme.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            visible: !root.compact
            Layout.fillWidth: true
            text: root.item ? root.item.title : ""
            font: root.isSelected ? Theme.bodyStrongFont : Theme.bodyFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
