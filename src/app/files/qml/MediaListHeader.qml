import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The header of a media-library or recently-played page: its title, the grid/list switch of the
// local pages and the refresh button (disabled while the page loads or refreshes).
RowLayout {
    id: header

    property var viewModel: null
    property string title
    property bool hasLayout: false

    spacing: Theme.spacing

    Label {
        textFormat: Text.PlainText
        objectName: "title"
        text: header.title
        font: Theme.titleFont
        color: Theme.textPrimary
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    LayoutSwitch {
        objectName: "layoutSelector"
        visible: header.hasLayout
        layoutType: header.viewModel ? header.viewModel.layoutType : 0
        onLayoutSelected: (value) => {
            if (header.viewModel && header.viewModel.layoutType !== value) header.viewModel.layoutType = value
        }
    }
    AbstractButton {
        id: refresh
        objectName: "refreshButton"
        implicitWidth: Theme.controlHeight + Theme.spacing
        implicitHeight: Theme.controlHeight + Theme.spacing
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        enabled: header.viewModel !== null && !header.viewModel.isLoading
                 && header.viewModel.refreshCommand.canExecute
        Accessible.name: Strings.text("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: Strings.text("Refresh")
        ToolTip.delay: 500
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: header.viewModel.refreshCommand.execute()
        contentItem: Item {
            KitIcon {
                anchors.centerIn: parent
                name: "Refresh"
                size: 18
                color: refresh.enabled ? Theme.textPrimary : Theme.textDisabled
            }
        }
        background: Rectangle {
            radius: Theme.cornerRadius
            color: refresh.pressed ? Theme.surfaceRaised : (refresh.hovered ? Theme.surfaceHover : "transparent")
            border.width: refresh.visualFocus ? Theme.focusWidth : 0
            border.color: Theme.accentInk
        }
    }
}
