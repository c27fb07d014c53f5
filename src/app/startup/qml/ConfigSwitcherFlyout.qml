import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The switcher's flyout: the backup lines of the open configuration, the other stored
// configurations (with a search once there are more than five) and the way to add another.
// ConfigSwitcher makes it on its button's first click.
Popup {
    id: mainFlyout
    // The switcher it opens under (its parent).
    required property ConfigSwitcher switcher
    objectName: "MainFlyout"
    y: mainFlyout.switcher.button.y + mainFlyout.switcher.button.height + Theme.spacingSmall
    // Opens towards the window's inside, whichever side the button is on.
    x: mainFlyout.switcher.popupX(width)
    width: 340
    height: Math.min(implicitHeight, mainFlyout.switcher.Window.window ? mainFlyout.switcher.Window.window.height - 96 : 560)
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
        // The lift's room above the first card, the list that much higher: a hovered card rises out
        // of its place, and the list clips; at rest the cards stay where they were.
        anchors.topMargin: -KitLayout.cardLift
        topMargin: KitLayout.cardLift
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
                visible: !!mainFlyout.switcher.appViewModel && !mainFlyout.switcher.appViewModel.isLinesEmpty
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        textFormat: Text.PlainText
                        text: Strings.text("BackupLines")
                        font: Theme.captionFont
                        color: Theme.textSecondary
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "OwnAddressButton"
                        visible: !!mainFlyout.switcher.appViewModel && mainFlyout.switcher.appViewModel.selectedBackupLineName.length > 0
                        flat: true
                        text: Strings.text("Original")
                        font.pixelSize: Theme.captionSize
                        onClicked: mainFlyout.switcher.viewModel.reloadCurrentConfigCommand.execute()
                    }
                }
                Repeater {
                    model: mainFlyout.switcher.appViewModel ? mainFlyout.switcher.appViewModel.lines : []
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
                                color: lineItem.modelData.isSelected ? Theme.accentInk : "transparent"
                                border.color: lineItem.modelData.isSelected ? Theme.accentInk : Theme.stroke
                            }
                            ColumnLayout {
                                spacing: 0
                                Layout.fillWidth: true
                                Label {
                                    textFormat: Text.PlainText
                                    text: lineItem.modelData.name
                                    font: Theme.bodyFont
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Label {
                                    textFormat: Text.PlainText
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
                visible: !!mainFlyout.switcher.viewModel && mainFlyout.switcher.viewModel.isLotsOfConfigs
                Layout.fillWidth: true
                placeholderText: Strings.text("Search")
                font: Theme.bodyFont
                text: mainFlyout.switcher.viewModel ? mainFlyout.switcher.viewModel.searchKeyword : ""
                onTextChanged: if (mainFlyout.switcher.viewModel && mainFlyout.switcher.viewModel.searchKeyword !== text) mainFlyout.switcher.viewModel.searchKeyword = text
            }

            Repeater {
                objectName: "ConfigRepeater"
                model: mainFlyout.switcher.viewModel && mainFlyout.switcher.viewModel.searchKeyword.length === 0 ? mainFlyout.switcher.viewModel.configs : []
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
                model: mainFlyout.switcher.viewModel && mainFlyout.switcher.viewModel.searchKeyword.length > 0 ? mainFlyout.switcher.viewModel.searchResult : []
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
                visible: !!mainFlyout.switcher.viewModel && mainFlyout.switcher.viewModel.isNoSearchResult
                Layout.fillWidth: true
                title: Strings.text("NoSearchResult")
            }

            Button {
                objectName: "AddConfigButton"
                Layout.fillWidth: true
                text: "+  " + Strings.text("AddAnotherConfig")
                flat: true
                onClicked: mainFlyout.switcher.viewModel.addAnotherConfigCommand.execute()
            }
        }
    }
}
