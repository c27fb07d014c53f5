import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The main window's configuration switcher: a title-bar button whose flyout lists the backup lines
// of the open configuration, the other stored configurations (with a search once there are more than
// five) and the way to add another. Loads its list when created and shows its tip once.
Item {
    id: root

    // The application view model (the shell's type, which this area cannot name).
    property var appViewModel
    property ConfigSwitcherViewModel viewModel: ViewModels.get("ConfigSwitcherViewModel") as ConfigSwitcherViewModel
    readonly property bool hasOtherConfigs: !!viewModel && !viewModel.isNoOtherConfigs
    readonly property alias flyout: mainFlyout

    implicitWidth: switchButton.implicitWidth
    implicitHeight: switchButton.implicitHeight

    Component.onCompleted: if (viewModel) viewModel.initializeForRootLayout()

    Connections {
        target: root.viewModel
        function onRequestCloseSwitcher() { mainFlyout.close() }
        function onSwitcherTipRequested() { switcherTip.open() }
    }

    ToolButton {
        id: switchButton
        objectName: "ConfigSwitcherButton"
        anchors.centerIn: parent
        enabled: !!root.appViewModel && !root.appViewModel.isOverallLoading
        flat: true
        implicitHeight: 32
        implicitWidth: 40
        Accessible.name: Strings.text("SwitchToOtherConfig")
        ToolTip.visible: hovered && !mainFlyout.visible
        ToolTip.delay: 600
        ToolTip.text: Strings.text("SwitchToOtherConfig")
        contentItem: Item {
            // Two opposed arrows: switch.
            Canvas {
                anchors.centerIn: parent
                width: 18
                height: 18
                property color stroke: switchButton.enabled ? Theme.textPrimary : Theme.textDisabled
                onStrokeChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = stroke
                    ctx.lineWidth = 1.6
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.beginPath()
                    ctx.moveTo(3, 6); ctx.lineTo(15, 6); ctx.moveTo(11, 2); ctx.lineTo(15, 6); ctx.lineTo(11, 10)
                    ctx.moveTo(15, 12); ctx.lineTo(3, 12); ctx.moveTo(7, 8); ctx.lineTo(3, 12); ctx.lineTo(7, 16)
                    ctx.stroke()
                }
            }
        }
        onClicked: mainFlyout.visible ? mainFlyout.close() : mainFlyout.open()
    }

    Popup {
        id: switcherTip
        objectName: "ConfigSwitcherTip"
        y: switchButton.y + switchButton.height + Theme.spacingSmall
        x: {
            const window = root.Window.window
            if (!window) return 0
            const origin = root.mapToItem(null, 0, 0)
            return Math.max(-origin.x + Theme.spacing, Math.min(0, window.width - origin.x - width - Theme.spacing))
        }
        width: 280
        padding: Theme.spacingLarge
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: Theme.cornerRadius
            color: Theme.surfaceRaised
            border.color: Theme.accent
        }
        contentItem: ColumnLayout {
            spacing: Theme.spacingSmall
            Label {
                text: Strings.text("ConfigSwitcherTipTitle")
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
            Label {
                text: Strings.text("ConfigSwitcherTipDescription")
                font: Theme.captionFont
                color: Theme.textSecondary
                Layout.fillWidth: true
                wrapMode: Text.Wrap
            }
        }
    }

    Popup {
        id: mainFlyout
        objectName: "MainFlyout"
        y: switchButton.y + switchButton.height + Theme.spacingSmall
        // Opens towards the window's inside, whichever side the button is on.
        x: {
            const window = root.Window.window
            if (!window) return 0
            const origin = root.mapToItem(null, 0, 0)
            return Math.max(-origin.x + Theme.spacing, Math.min(0, window.width - origin.x - width - Theme.spacing))
        }
        width: 340
        height: Math.min(implicitHeight, root.Window.window ? root.Window.window.height - 96 : 560)
        padding: Theme.spacing
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: if (searchBox.visible) searchBox.forceActiveFocus()
        background: Rectangle {
            radius: Theme.cornerRadius
            color: Theme.surface
            border.color: Theme.stroke
        }

        Flickable {
            id: flick
            anchors.fill: parent
            implicitHeight: content.implicitHeight
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            ColumnLayout {
                id: content
                width: flick.width
                spacing: Theme.spacing

                // Backup lines of the open configuration.
                ColumnLayout {
                    objectName: "BackupLinePanel"
                    visible: !!root.appViewModel && !root.appViewModel.isLinesEmpty
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: Strings.text("BackupLines")
                            font: Theme.captionFont
                            color: Theme.textSecondary
                            Layout.fillWidth: true
                        }
                        Button {
                            objectName: "OwnAddressButton"
                            visible: !!root.appViewModel && root.appViewModel.selectedBackupLineName.length > 0
                            flat: true
                            text: Strings.text("Original")
                            font: Theme.captionFont
                            onClicked: root.viewModel.reloadCurrentConfigCommand.execute()
                        }
                    }
                    Repeater {
                        model: root.appViewModel ? root.appViewModel.lines : []
                        delegate: ItemDelegate {
                            id: lineItem
                            required property var modelData
                            objectName: "BackupLine"
                            Layout.fillWidth: true
                            // Name and address in two rows: as tall as they need.
                            implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
                            hoverEnabled: true
                            onClicked: if (!modelData.isSelected) activate()
                            function activate() {
                                // A component sees the file's ids at run time; qmllint 6.4 calls them unqualified.
                                mainFlyout.close() // qmllint disable unqualified
                                modelData.activeCommand.execute()
                            }
                            background: Rectangle {
                                radius: Theme.cornerRadiusSmall
                                color: lineItem.hovered ? Theme.surfaceHover : "transparent"
                            }
                            contentItem: RowLayout {
                                spacing: Theme.spacing
                                Rectangle {
                                    implicitWidth: 8
                                    implicitHeight: 8
                                    radius: 4
                                    color: lineItem.modelData.isSelected ? Theme.accent : "transparent"
                                    border.color: lineItem.modelData.isSelected ? Theme.accent : Theme.stroke
                                }
                                ColumnLayout {
                                    spacing: 0
                                    Layout.fillWidth: true
                                    Label {
                                        text: lineItem.modelData.name
                                        font: Theme.bodyFont
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        objectName: "BackupLineUrl"
                                        text: lineItem.modelData.url
                                        font: Theme.captionFont
                                        color: Theme.textSecondary
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }
                                Button {
                                    objectName: "ActivateLineButton"
                                    visible: !lineItem.modelData.isSelected
                                    text: Strings.text("Switch")
                                    flat: true
                                    onClicked: lineItem.activate()
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "BackupLinesDivider"
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.stroke
                    }
                }

                TextField {
                    id: searchBox
                    objectName: "ConfigSearchBox"
                    visible: !!root.viewModel && root.viewModel.isLotsOfConfigs
                    Layout.fillWidth: true
                    placeholderText: Strings.text("Search")
                    font: Theme.bodyFont
                    text: root.viewModel ? root.viewModel.searchKeyword : ""
                    onTextChanged: if (root.viewModel && root.viewModel.searchKeyword !== text) root.viewModel.searchKeyword = text
                }

                Repeater {
                    objectName: "ConfigRepeater"
                    model: root.viewModel && root.viewModel.searchKeyword.length === 0 ? root.viewModel.configs : []
                    delegate: ConnectorConfigItemControl {
                        // Typed: a var holding the item is not assigned to the card's typed property.
                        required property ConnectorConfigItemViewModel modelData
                        viewModel: modelData
                        compact: true
                        Layout.fillWidth: true
                    }
                }
                Repeater {
                    objectName: "SearchRepeater"
                    model: root.viewModel && root.viewModel.searchKeyword.length > 0 ? root.viewModel.searchResult : []
                    delegate: ConnectorConfigItemControl {
                        // Typed: a var holding the item is not assigned to the card's typed property.
                        required property ConnectorConfigItemViewModel modelData
                        viewModel: modelData
                        compact: true
                        Layout.fillWidth: true
                    }
                }
                EmptyHolder {
                    objectName: "NoSearchResult"
                    visible: !!root.viewModel && root.viewModel.isNoSearchResult
                    Layout.fillWidth: true
                    title: Strings.text("NoSearchResult")
                }

                Button {
                    objectName: "AddConfigButton"
                    Layout.fillWidth: true
                    text: "+  " + Strings.text("AddAnotherConfig")
                    flat: true
                    onClicked: root.viewModel.addAnotherConfigCommand.execute()
                }
            }
        }
    }
}
