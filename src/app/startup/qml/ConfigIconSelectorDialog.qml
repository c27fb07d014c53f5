import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// Picks the open configuration's icon from an online icon source: a source menu (choose, add by
// address, delete), an icon search, the icon grid, "use the default icon" and Confirm (enabled while
// an icon is picked). One view model for every opening, so sources and icons carry over.
AppDialog {
    id: root

    property ConfigIconSelectorViewModel viewModel: ViewModels.get("ConfigIconSelectorViewModel") as ConfigIconSelectorViewModel

    title: Strings.text("ChangeIcon")
    implicitWidth: 640
    implicitHeight: 560

    onOpened: {
        if (!viewModel) return
        viewModel.dismissAddFailure()
        viewModel.initializeCommand.execute()
    }

    function submitSource() {
        const text = sourceBox.text.trim()
        if (!viewModel.isValidSourceUrl(text)) {
            viewModel.showInvalidUrlTip()
            return
        }
        viewModel.addIconSourceCommand.execute(text)
        addSourcePopup.close()
    }

    Item {
        anchors.fill: parent
        LoadingWidget {
            anchors.centerIn: parent
            visible: !!root.viewModel && root.viewModel.isInitializing
        }

        ColumnLayout {
            objectName: "ContentGrid"
            anchors.fill: parent
            spacing: Theme.spacing
            visible: !!root.viewModel && !root.viewModel.isInitializing

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                Button {
                    id: sourceButton
                    objectName: "SourceButton"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 280
                    enabled: !!root.viewModel && !root.viewModel.isRequesting
                    text: root.viewModel ? root.viewModel.currentIconSourceName : ""
                    onClicked: sourceMenu.popup(sourceButton, 0, sourceButton.height)
                    Menu {
                        id: sourceMenu
                        objectName: "SourceFlyout"
                        width: sourceButton.width
                        Repeater {
                            model: root.viewModel ? root.viewModel.sources : []
                            delegate: MenuItem {
                                required property OnlineIconSourceViewModel modelData
                                text: modelData.name
                                checkable: true
                                checked: modelData.isSelected
                                // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                                onTriggered: root.viewModel.selectIconSourceCommand.execute(modelData) // qmllint disable unqualified
                            }
                        }
                    }
                }
                Button {
                    objectName: "AddSourceButton"
                    flat: true
                    enabled: !!root.viewModel && !root.viewModel.isRequesting
                    text: "+ " + Strings.text("AddIconSource")
                    onClicked: addSourcePopup.open()
                    Popup {
                        id: addSourcePopup
                        objectName: "AddSourceFlyout"
                        y: parent.height + Theme.spacingSmall
                        width: 360
                        // Kept within the window: under the button it would reach past a narrow window's edge.
                        margins: Theme.spacing
                        padding: Theme.spacing
                        focus: true
                        onOpened: {
                            sourceBox.text = ""
                            sourceBox.forceActiveFocus()
                        }
                        background: Rectangle {
                            radius: Theme.cornerRadius
                            color: Theme.surfaceRaised
                            border.color: Theme.stroke
                        }
                        RowLayout {
                            anchors.fill: parent
                            spacing: Theme.spacing
                            TextField {
                                id: sourceBox
                                objectName: "SourceBox"
                                Layout.fillWidth: true
                                placeholderText: Strings.text("IconSourcePlaceholderText")
                                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                                onAccepted: root.submitSource()
                            }
                            Button {
                                text: Strings.text("Confirm")
                                highlighted: true
                                onClicked: root.submitSource()
                            }
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "MoreButton"
                    enabled: !!root.viewModel && !root.viewModel.isRequesting
                    text: "⋯"
                    onClicked: moreMenu.popup(this, 0, height)
                    KitMenu {
                        id: moreMenu
                        MenuItem {
                            text: Strings.text("UseDefaultIcon")
                            onTriggered: {
                                root.viewModel.useDefaultIconCommand.execute()
                                root.close()
                            }
                        }
                        MenuItem {
                            text: Strings.text("DeleteCurrentIconSource")
                            enabled: !!root.viewModel && !!root.viewModel.selectedSource
                            onTriggered: root.viewModel.deleteIconSourceCommand.execute(root.viewModel.selectedSource)
                        }
                    }
                }
            }

            // Why the address just entered gave no source, with a retry of the same address.
            RowLayout {
                objectName: "AddFailureRow"
                Layout.fillWidth: true
                spacing: Theme.spacing
                visible: !!root.viewModel && root.viewModel.addFailure.length > 0 && !root.viewModel.isRequesting
                Label {
                    textFormat: Text.PlainText
                    objectName: "AddFailureText"
                    Layout.fillWidth: true
                    text: root.viewModel ? root.viewModel.addFailure : ""
                    wrapMode: Text.Wrap
                    color: Theme.error
                }
                Button {
                    objectName: "AddRetryButton"
                    flat: true
                    text: Strings.text("Retry")
                    onClicked: root.viewModel.retryAddSource()
                }
            }

            Label {
                textFormat: Text.PlainText
                objectName: "SourceDescription"
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.viewModel && root.viewModel.selectedSource && root.viewModel.selectedSource.description
                      ? root.viewModel.selectedSource.description : ""
                wrapMode: Text.Wrap
                font: Theme.captionFont
                color: Theme.textSecondary
            }

            TextField {
                objectName: "IconSearchBox"
                Layout.fillWidth: true
                visible: !!root.viewModel && !root.viewModel.isRequesting && !!root.viewModel.selectedSource
                placeholderText: Strings.text("Search")
                text: root.viewModel ? root.viewModel.searchText : ""
                onTextChanged: if (root.viewModel && root.viewModel.searchText !== text) root.viewModel.searchText = text
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                LoadingWidget {
                    anchors.centerIn: parent
                    visible: !!root.viewModel && root.viewModel.isRequesting
                }
                EmptyHolder {
                    objectName: "EmptyHolder"
                    anchors.centerIn: parent
                    visible: !!root.viewModel && root.viewModel.isIconsEmpty && !root.viewModel.isRequesting
                    emoji: "🖼"
                    title: root.viewModel && root.viewModel.selectedSource ? Strings.text("NoValidItems")
                                                                          : Strings.text("NoIconSource")
                    description: root.viewModel && root.viewModel.selectedSource ? "" : Strings.text("AddIconSource")
                }
                GridView {
                    id: iconGrid
                    objectName: "IconRepeater"
                    anchors.fill: parent
                    visible: !!root.viewModel && !root.viewModel.isRequesting
                    clip: true
                    cellWidth: Math.floor(width / Math.max(1, Math.floor(width / 104)))
                    cellHeight: 112
                    model: root.viewModel && !root.viewModel.isRequesting ? root.viewModel.displayIcons : []
                    ScrollBar.vertical: ScrollBar {}
                    delegate: Item {
                        id: cell
                        required property OnlineIconViewModel modelData
                        width: (GridView.view as GridView).cellWidth
                        height: (GridView.view as GridView).cellHeight
                        AbstractButton {
                            id: tile
                            anchors.fill: parent
                            anchors.margins: Theme.spacingSmall
                            hoverEnabled: true
                            checkable: false
                            Accessible.name: cell.modelData.name
                            onClicked: cell.modelData.activateCommand.execute()
                            background: Rectangle {
                                radius: Theme.cornerRadius
                                color: cell.modelData.isSelected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
                                                            : tile.hovered ? Theme.surfaceHover : "transparent"
                                border.color: cell.modelData.isSelected ? Theme.accentInk : "transparent"
                                border.width: 2
                            }
                            contentItem: ColumnLayout {
                                spacing: Theme.spacingSmall
                                BasicCoverImage {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.preferredWidth: 56
                                    Layout.preferredHeight: 56
                                    source: cell.modelData.source
                                    radius: Theme.cornerRadiusSmall
                                    decodeWidth: 112
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    text: cell.modelData.name
                                    elide: Text.ElideRight
                                    font: Theme.captionFont
                                    color: Theme.textPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        Button {
            objectName: "ConfirmButton"
            text: Strings.text("Confirm")
            highlighted: true
            enabled: !!root.viewModel && root.viewModel.isIconSelected
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        Button {
            text: Strings.text("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
    onAccepted: if (viewModel) viewModel.updateConfigIconCommand.execute()
}
