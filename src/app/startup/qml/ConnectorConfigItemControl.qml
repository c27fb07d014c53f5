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

    ContextMenuArea {
        onRequested: (x, y) => root.openMenu(x, y)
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

    // The configuration's picture; the kind's initials stand in while it is missing or fails.
    component ConfigPicture: Item {
        id: picture
        property int side
        property string initials
        // At most one of them is set: the kind's packaged picture, or the configuration's own.
        property url packagedSource
        property url ownSource
        readonly property bool ready: icon.status === Image.Ready || ownIcon.status === ImageEx.Ready

        Rectangle {
            anchors.fill: parent
            radius: Theme.cornerRadius
            color: Theme.surfaceRaised
            border.color: Theme.stroke
            visible: !picture.ready
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: picture.initials
                font.pixelSize: picture.side * 0.36
                font.weight: Font.DemiBold
                color: Theme.accentInk
            }
        }
        // The kind's packaged picture as it is; the configuration's own (a server's or a file's) through
        // the kit's bounded decoder. Each takes only its own kind from the view model: a plain Image
        // reads a file on Qt's picture thread, which a pipe holds in open() for good.
        Image {
            id: icon
            objectName: "configIcon"
            anchors.fill: parent
            source: picture.packagedSource
            sourceSize.width: picture.side * 2
            sourceSize.height: picture.side * 2
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
        }
        ImageEx {
            id: ownIcon
            objectName: "ownConfigIcon"
            anchors.fill: parent
            source: picture.ownSource
            fillMode: ImageEx.PreserveAspectFit
            opacity: status === ImageEx.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
        }
    }

    contentItem: RowLayout {
        spacing: Theme.spacing + Theme.spacingSmall

        ConfigPicture {
            side: root.compact ? 36 : 56
            Layout.preferredWidth: side
            Layout.preferredHeight: side
            Layout.alignment: Qt.AlignVCenter
            initials: root.viewModel ? Connectors.title(root.viewModel.connectorType).slice(0, 2) : ""
            packagedSource: root.viewModel ? root.viewModel.packagedIcon : ""
            ownSource: root.viewModel && String(root.viewModel.ownIcon).length > 3 ? root.viewModel.ownIcon : ""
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
                textFormat: Text.PlainText
                objectName: "extraTitle"
                Layout.fillWidth: true
                text: root.viewModel ? root.viewModel.extraTitle : ""
                visible: text.length > 0
                elide: Text.ElideRight
                font: Theme.captionFont
                color: Theme.textSecondary
            }
            Label {
                textFormat: Text.PlainText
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

    KitMenu {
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
            textFormat: Text.PlainText
            text: Strings.text("DeleteConfigTip")
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 420)
            font: Theme.bodyFont
            color: Theme.textPrimary
        }
        // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
        footer: DialogButtonBox {
            Button {
                objectName: "confirmRemove"
                text: Strings.text("Confirm")
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
            Button {
                text: Strings.text("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
        }
        onAccepted: if (root.viewModel) root.viewModel.removeCommand.execute()
    }
}
