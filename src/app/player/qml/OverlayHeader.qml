import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.Kit

// Title row: back button (integrated mode), the connector's widget, the title, cache speed, the
// source selector, the settings menu and, in full screen, a close button. In compact overlay the
// row gives way to a single button that returns to the normal window.
Pane {
    id: header
    property var viewModel
    property var playerWindow
    signal danmakuSettingsRequested()
    readonly property var player: viewModel ? viewModel.player : null
    readonly property bool isCompactOverlay: player !== null && player.isCompactOverlay
    readonly property alias pointerInside: hover.hovered
    readonly property Menu sourceMenu: sourceMenuHost.item as Menu
    readonly property Menu settingsMenu: settingsMenuHost.item as Menu
    readonly property bool menuOpen: (sourceMenu !== null && sourceMenu.opened) || (settingsMenu !== null && settingsMenu.opened)
    readonly property string connectorKind: viewModel && viewModel.connector && viewModel.connector.viewKind
                                            ? viewModel.connector.viewKind : ""
    // The settings button, where the subtitle settings open.
    readonly property alias settingsButton: settingsButton
    // Below 700 px the header takes its narrow layout; the title gets what the buttons leave.
    property bool narrow: false
    property real titleMaxWidth: -1
    function updateLayout() {
        if (width <= 0) return
        narrow = width < 700
        titleMaxWidth = narrow ? width - 200 : width - 520
    }
    onWidthChanged: updateLayout()
    Component.onCompleted: updateLayout()
    padding: 8
    HoverHandler { id: hover }
    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0; color: "#cc000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }
    contentHeight: isCompactOverlay ? returnButton.implicitHeight : headerRow.implicitHeight
    ToolButton {
        id: returnButton
        objectName: "compactOverlayReturnButton"
        anchors.left: parent.left
        visible: header.isCompactOverlay
        focusPolicy: Qt.NoFocus
        contentItem: PlayerIcon { name: "compactExit" }
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: Strings.text("ExitCompactOverlay")
        Accessible.name: ToolTip.text
        onClicked: header.viewModel.toggleCompactOverlayCommand.execute()
    }
    RowLayout {
        id: headerRow
        objectName: "headerGroup"
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        visible: !header.isCompactOverlay
        ToolButton {
            visible: (header.viewModel ? header.viewModel.useIntegrationOperation : false)
            focusPolicy: Qt.NoFocus
            contentItem: PlayerIcon { name: "back" }
            onClicked: header.viewModel.backCommand.execute()
        }
        // The connector's widget: cover, title and subtitle; a click opens its side panel.
        Loader {
            id: widgetHost
            objectName: "playerWidgetHost"
            Layout.maximumWidth: header.width * (header.narrow ? 0.3 : 0.4)
            visible: status === Loader.Ready
            active: header.connectorKind !== ""
            source: header.connectorKind !== "" ? header.connectorKind + "PlayerWidget.qml" : ""
            onLoaded: {
                item.viewModel = Qt.binding(() => header.viewModel ? header.viewModel.connector : null)
                item.player = Qt.binding(() => header.viewModel)
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "headerTitle"
            Layout.leftMargin: 8
            // Its own width where there is room, else what the row leaves (elided). The row gives
            // whole pixels: the width is rounded up, or a fraction short would elide the text.
            Layout.fillWidth: true
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.min(Math.ceil(implicitWidth), header.titleMaxWidth >= 0 ? Math.max(0, header.titleMaxWidth)
                                                                                              : Infinity)
            text: (header.viewModel ? header.viewModel.title : "")
            elide: Text.ElideRight
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        Label {
            textFormat: Text.PlainText
            visible: text !== "" && !header.narrow
            text: (header.viewModel ? header.viewModel.cacheSpeedText : "")
            opacity: 0.7
        }
        ToolButton {
            id: sourceButton
            objectName: "sourceSelector"
            visible: (header.viewModel ? header.viewModel.isSourceSelectable : false)
            text: header.viewModel && header.viewModel.selectedSource ? header.viewModel.selectedSource.name : Strings.text("MediaSource")
            focusPolicy: Qt.NoFocus
            onClicked: {
                sourceMenuHost.active = true
                header.sourceMenu.open()
            }
            // The menus are made on their first click and placed against their buttons.
            Loader {
                id: sourceMenuHost
                anchors.fill: parent
                active: false
                onLoaded: item.parent = sourceButton
                // qmllint disable unqualified
                sourceComponent: KitMenu {
                    id: menu
                    y: parent.height
                    modal: true
                    dim: false
                    M.Material.theme: M.Material.Dark
                    M.Material.accent: M.Material.LightBlue
                    Repeater {
                        model: (header.viewModel ? header.viewModel.sources : [])
                        MenuItem {
                            required property var modelData
                            text: modelData.name
                            checkable: true
                            checked: modelData.isSelected
                            onTriggered: {
                                modelData.activeCommand.execute()
                                menu.close()
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
        ToolButton {
            id: settingsButton
            objectName: "headerSettingButton"
            visible: (header.viewModel ? header.viewModel.isHeaderSettingsVisible : false)
            focusPolicy: Qt.NoFocus
            contentItem: PlayerIcon { name: "settings" }
            onClicked: {
                settingsMenuHost.active = true
                header.settingsMenu.open()
            }
            Loader {
                id: settingsMenuHost
                anchors.fill: parent
                active: false
                onLoaded: item.parent = settingsButton
                // qmllint disable unqualified
                sourceComponent: KitMenu {
                    objectName: "headerSettingsMenu"
                    y: parent.height
                    modal: true
                    dim: false
                    x: parent.width - width
                    M.Material.theme: M.Material.Dark
                    M.Material.accent: M.Material.LightBlue
                    MenuItem {
                        objectName: "openingEndingItem"
                        text: Strings.text("OpeningEndingSetting")
                        visible: (header.viewModel ? header.viewModel.hasOpEdContainer : false)
                        height: visible ? implicitHeight : 0
                        onTriggered: header.viewModel.showOpeningEndingDialogCommand.execute()
                    }
                    MenuItem {
                        objectName: "subtitleSettingsItem"
                        text: Strings.text("SubtitleSetting")
                        enabled: header.player !== null && header.player.isPlaybackInitialized
                        onTriggered: {
                            if (header.viewModel.isSubtitleSettingsVisible) header.viewModel.isSubtitleSettingsVisible = false
                            header.viewModel.isSubtitleSettingsVisible = true
                        }
                    }
                    MenuItem {
                        objectName: "danmakuSettingsItem"
                        text: Strings.text("DanmakuDisplaySettings")
                        // With danmaku off in the settings the panel has nothing to offer.
                        readonly property var danmaku: header.viewModel ? header.viewModel.danmaku : null
                        visible: danmaku !== null && (danmaku.isDanmakuEnabled || danmaku.isAddLocalVisible
                                                      || danmaku.isLocalLoaded || danmaku.isMatchVisible)
                        height: visible ? implicitHeight : 0
                        enabled: header.player !== null && header.player.isPlaybackInitialized
                        onTriggered: header.danmakuSettingsRequested()
                    }
                    MenuItem {
                        text: (header.viewModel ? header.viewModel.isStatsOverlayShown : false) ? Strings.text("HideStats") : Strings.text("ShowStats")
                        enabled: header.player !== null && header.player.isPlaybackInitialized
                        onTriggered: header.viewModel.toggleStatsOverlayCommand.execute()
                    }
                }
                // qmllint enable unqualified
            }
        }
        ToolButton {
            objectName: "closeButton"
            visible: header.player !== null && header.player.isFullScreen
            focusPolicy: Qt.NoFocus
            contentItem: PlayerIcon { name: "close" }
            onClicked: header.viewModel.closeWindow()
        }
    }
}
