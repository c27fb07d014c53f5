import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The form of one configuration panel: name, address, user name and password, Test and Save. The
// panel's view model fills or clears the form each time the panel becomes visible.
Item {
    id: root

    property StartupPageControlBase panel
    property int connectorType: 3
    property string hostLabel: Strings.text("Url")
    property string hostPlaceholder: "http://192.168.1.10:8096"
    property string namePlaceholder

    onVisibleChanged: {
        if (!panel) return
        if (!visible) {
            errorDialog.close()
            panel.onHidden()
            return
        }
        panel.onShown()
        nameBox.forceActiveFocus()
    }

    Connections {
        target: root.panel
        function onErrorDialogRequested(title, message) {
            errorDialog.title = title
            errorDialog.message = message
            errorDialog.open()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(parent.width - 2 * Theme.spacingXLarge, 480)
            x: (parent.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacing

            RowLayout {
                spacing: Theme.spacing + Theme.spacingSmall
                Layout.bottomMargin: Theme.spacing
                ConnectorGlyph { connectorType: root.connectorType; size: 40 }
                ColumnLayout {
                    spacing: 0
                    Label {
                        textFormat: Text.PlainText
                        text: Connectors.title(root.connectorType)
                        font: Theme.subtitleFont
                        color: Theme.textPrimary
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: root.panel && root.panel.isEditing ? Strings.text("ModifyConfig")
                                                                 : Connectors.description(root.connectorType)
                        font: Theme.captionFont
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }

            Label { textFormat: Text.PlainText; text: Strings.text("ConfigName"); font: Theme.captionFont; color: Theme.textSecondary }
            TextField {
                id: nameBox
                objectName: "configNameBox"
                text: root.panel ? root.panel.configName : ""
                onTextEdited: root.panel.configName = text
                placeholderText: root.namePlaceholder
                selectByMouse: true
                Layout.fillWidth: true
            }
            Label { textFormat: Text.PlainText; text: root.hostLabel; font: Theme.captionFont; color: Theme.textSecondary }
            TextField {
                id: hostBox
                objectName: "hostBox"
                text: root.panel ? root.panel.host : ""
                onTextEdited: root.panel.host = text
                placeholderText: root.hostPlaceholder
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                selectByMouse: true
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Theme.spacing
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: Theme.spacingSmall
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: Strings.text("UserName"); font: Theme.captionFont; color: Theme.textSecondary }
                    TextField {
                        objectName: "userNameBox"
                        text: root.panel ? root.panel.userName : ""
                        onTextEdited: root.panel.userName = text
                        inputMethodHints: Qt.ImhNoAutoUppercase
                        selectByMouse: true
                        Layout.fillWidth: true
                    }
                }
                ColumnLayout {
                    spacing: Theme.spacingSmall
                    Layout.fillWidth: true
                    Label { textFormat: Text.PlainText; text: Strings.text("Password"); font: Theme.captionFont; color: Theme.textSecondary }
                    TextField {
                        objectName: "passwordBox"
                        text: root.panel ? root.panel.password : ""
                        onTextEdited: root.panel.password = text
                        echoMode: TextInput.Password
                        selectByMouse: true
                        Layout.fillWidth: true
                        Keys.onReturnPressed: saveButton.clicked()
                        Keys.onEnterPressed: saveButton.clicked()
                    }
                }
            }

            RowLayout {
                spacing: Theme.spacing
                Layout.topMargin: Theme.spacing
                Layout.fillWidth: true
                KitBusyIndicator {
                    objectName: "connectRing"
                    running: root.panel && root.panel.isConnecting
                    visible: running
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                Label {
                    textFormat: Text.PlainText
                    visible: root.panel && root.panel.isConnecting
                    text: Strings.text("Connecting")
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "cancelConnectingButton"
                    text: Strings.text("Cancel")
                    visible: root.panel && root.panel.isConnecting
                    flat: true
                    onClicked: root.panel.cancelCommand.execute()
                }
                Button {
                    objectName: "testConnectionButton"
                    text: Strings.text("TestConnection")
                    enabled: root.panel && root.panel.testCommand.canExecute
                    flat: true
                    onClicked: root.panel.testCommand.execute()
                }
                Button {
                    id: saveButton
                    objectName: "saveButton"
                    text: Strings.text("Save")
                    enabled: root.panel && root.panel.saveCommand.canExecute
                    highlighted: true
                    onClicked: root.panel.saveCommand.execute()
                }
            }
        }
    }

    AppDialog {
        id: errorDialog
        objectName: "errorDialog"
        property string message
        standardButtons: Dialog.Close
        width: Math.min(440, root.width - 2 * Theme.spacingXLarge)
        Label {
            textFormat: Text.PlainText
            width: parent.width
            text: errorDialog.message
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
    }
}
