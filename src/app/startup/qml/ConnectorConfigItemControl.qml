import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The card of one stored configuration (a ConnectorConfigItemViewModel): picture, name, account and
// last opening. A click (or Enter) opens it; the context menu (right click, Menu key or Shift+F10)
// offers editing and removal while the item allows a menu. Removal asks first; the configuration in
// use offers no removal.
CardControl {
    id: root

    property ConnectorConfigItemViewModel viewModel
    // Compact: one line of text beside a small picture (the switcher's lists).
    property bool compact: false

    implicitWidth: compact ? 280 : 320
    implicitHeight: compact ? 56 : 88
    padding: Theme.spacing
    Accessible.name: viewModel ? viewModel.displayName : ""
    onClicked: if (viewModel) viewModel.activateCommand.execute()

    ToolTip.visible: hovered && !!viewModel && viewModel.toolTip.length > 0 && !menu.visible
    ToolTip.delay: 600
    ToolTip.text: viewModel ? viewModel.toolTip : ""

    function openMenu(x, y) {
        if (!viewModel || !viewModel.enableContextMenu) return
        menu.popup(root, x, y)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => root.openMenu(point.position.x, point.position.y)
    }
    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onLongPressed: root.openMenu(point.position.x, point.position.y)
    }
    Keys.onMenuPressed: openMenu(width / 2, height / 2)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            openMenu(width / 2, height / 2)
            event.accepted = true
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacing + Theme.spacingSmall

        Item {
            id: picture
            readonly property int side: root.compact ? 36 : 56
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            Layout.alignment: Qt.AlignVCenter

            // The kind's initials stand in while the picture is missing or fails.
            Rectangle {
                anchors.fill: parent
                radius: Theme.cornerRadius
                color: Theme.surfaceRaised
                border.color: Theme.stroke
                visible: icon.status !== Image.Ready
                Label {
                    anchors.centerIn: parent
                    text: root.viewModel ? Connectors.title(root.viewModel.connectorType).slice(0, 2) : ""
                    font.pixelSize: picture.side * 0.36
                    font.weight: Font.DemiBold
                    color: Theme.accent
                }
            }
            Image {
                id: icon
                objectName: "configIcon"
                anchors.fill: parent
                source: root.viewModel && root.viewModel.icon.toString().length > 3 ? root.viewModel.icon : ""
                sourceSize.width: picture.side * 2
                sourceSize.height: picture.side * 2
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            TrimTextBlock {
                objectName: "displayName"
                Layout.fillWidth: true
                text: root.viewModel ? root.viewModel.displayName : ""
                maxLines: 1
                font: Theme.bodyStrongFont
                color: root.viewModel && root.viewModel.isBroken ? Theme.error : Theme.textPrimary
            }
            Label {
                objectName: "extraTitle"
                Layout.fillWidth: true
                text: root.viewModel ? root.viewModel.extraTitle : ""
                visible: text.length > 0
                elide: Text.ElideRight
                font: Theme.captionFont
                color: Theme.textSecondary
            }
            Label {
                objectName: "lastOpenTime"
                Layout.fillWidth: true
                visible: !root.compact
                text: root.viewModel ? root.viewModel.lastOpenTime : ""
                elide: Text.ElideRight
                font: Theme.captionFont
                color: Theme.textDisabled
            }
        }
    }

    Menu {
        id: menu
        objectName: "configMenu"
        MenuItem {
            objectName: "modifyItem"
            text: Strings.text("Edit")
            visible: !!root.viewModel && root.viewModel.isModifyEnabled
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.modifyCommand.execute()
        }
        MenuItem {
            objectName: "removeItem"
            text: Strings.text("DeleteConfig")
            enabled: !!root.viewModel && !root.viewModel.isInUse
            onTriggered: confirmDialog.open()
        }
    }

    AppDialog {
        id: confirmDialog
        objectName: "removeConfirmDialog"
        title: Strings.text("DeleteConfig")
        standardButtons: Dialog.NoButton
        Label {
            text: Strings.text("DeleteConfigTip")
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 420)
            font: Theme.bodyFont
            color: Theme.textPrimary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmRemove"
                text: Strings.text("Confirm")
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            Button {
                text: Strings.text("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: if (root.viewModel) root.viewModel.removeCommand.execute()
    }
}
