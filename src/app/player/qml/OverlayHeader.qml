import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Title row with the back button (integrated mode) and the source selector.
Pane {
    id: header
    property var viewModel
    readonly property alias pointerInside: hover.hovered
    padding: 8
    HoverHandler { id: hover }
    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0; color: "#cc000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        ToolButton {
            visible: header.viewModel.useIntegrationOperation
            focusPolicy: Qt.NoFocus
            contentItem: PlayerIcon { name: "back" }
            onClicked: header.viewModel.backCommand.execute()
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: header.viewModel.title
            elide: Text.ElideRight
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Label {
            visible: text !== ""
            text: header.viewModel.cacheSpeedText
            opacity: 0.7
        }
        ToolButton {
            visible: header.viewModel.isSourceSelectable
            text: header.viewModel.selectedSource ? header.viewModel.selectedSource.name : qsTr("Source")
            focusPolicy: Qt.NoFocus
            onClicked: sourceMenu.open()
            Menu {
                id: sourceMenu
                y: parent.height
                Material.theme: Material.Dark
                Material.accent: Material.LightBlue
                Repeater {
                    model: header.viewModel.sources
                    MenuItem {
                        required property var modelData
                        text: modelData.name
                        checkable: true
                        checked: modelData.isSelected
                        onTriggered: modelData.activeCommand.execute()
                    }
                }
            }
        }
    }
}
