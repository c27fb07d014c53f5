import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Everything over the video: gestures, header, loading, error and end states, indicators, skip
// buttons, the next-item tip, the bottom progress line, the transport controls, the subtitle
// settings, the opening/ending dialog and the connector's side panel.
Item {
    id: overlay
    objectName: "playerOverlay"
    property var viewModel
    property var playerWindow
    readonly property var player: viewModel ? viewModel.player : null
    readonly property string connectorKind: viewModel && viewModel.connector && viewModel.connector.viewKind
                                            ? viewModel.connector.viewKind : ""
    readonly property bool hasSidePanel: connectorKind === "Emby" || connectorKind === "Jellyfin"
    // Depths of the bands at the top and the bottom in which the mouse reveals the controls.
    readonly property int headerBarHeight: 70
    readonly property int transportControlsHeight: 160
    property point lastPointerPosition: Qt.point(-1, -1)

    // The mouse reveals the controls in the top and bottom bands and hides them elsewhere, except
    // after the end of the media; while a menu is open nothing changes.
    function onPointerMoved(x, y) {
        if (x === lastPointerPosition.x && y === lastPointerPosition.y) return
        lastPointerPosition = Qt.point(x, y)
        if (!viewModel || viewModel.isExtraPanelVisible || header.menuOpen || transport.menuOpen) return
        let inBand = (y >= 0 && y <= headerBarHeight) || y >= height - transportControlsHeight
        if (inBand) viewModel.isControlsVisible = true
        else if (!viewModel.isEnd) viewModel.isControlsVisible = false
    }

    HoverHandler {
        id: pointer
        onPointChanged: overlay.onPointerMoved(point.position.x, point.position.y)
    }
    // Hides shown controls once the pointer has left the window.
    Timer {
        interval: 500
        repeat: true
        running: overlay.viewModel ? overlay.viewModel.isControlsVisible : false
        onTriggered: {
            if (!pointer.hovered && !header.menuOpen && !transport.menuOpen && !overlay.viewModel.isEnd)
                overlay.viewModel.isControlsVisible = false
        }
    }

    GesturePanel {
        id: gestures
        anchors.fill: parent
        viewModel: overlay.viewModel
    }

    // Connecting, loading and error states.
    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: viewModel.isConnecting || (player && player.isLoading) || viewModel.errorMessage !== ""
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: viewModel.errorMessage === "" && (viewModel.isConnecting || (player && player.isLoading))
            visible: running
        }
        Label {
            objectName: "errorMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(overlay.width - 64, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: viewModel.errorMessage
            color: "#ffb4a9"
            font.pixelSize: 16
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: viewModel.errorMessage !== "" && viewModel.isSourceSelectable
            flat: true
            text: qsTr("Reload")
            onClicked: viewModel.reloadCurrentSourceCommand.execute()
        }
    }
    Label {
        anchors.centerIn: parent
        visible: viewModel.isEnd && viewModel.errorMessage === ""
        text: qsTr("The end")
        font.pixelSize: 20
        opacity: 0.8
        padding: 16
        background: Rectangle { color: "#99000000"; radius: 8 }
    }

    // Volume, speed and skip feedback.
    Label {
        objectName: "changeIndicator"
        anchors.centerIn: parent
        visible: viewModel.isVolumeChanging || viewModel.isSpeedChanging || viewModel.isHoldingSpeedChanging
                 || viewModel.isProgressChanging
        text: viewModel.isHoldingSpeedChanging ? "3x ▶▶"
              : viewModel.isSpeedChanging && player ? transport.speedText(player.playbackRate)
              : viewModel.isVolumeChanging && player ? qsTr("Volume") + " " + Math.round(player.volume)
              : player ? transport.clock(player.position) + " / " + transport.clock(player.duration) : ""
        font.pixelSize: 28
        padding: 16
        background: Rectangle { color: "#99000000"; radius: 8 }
    }

    OverlayHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        viewModel: overlay.viewModel
        playerWindow: overlay.playerWindow
        opacity: viewModel.isControlsVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // Opening and ending skip buttons.
    Column {
        anchors.right: parent.right
        anchors.bottom: transport.top
        anchors.margins: 24
        spacing: 8
        Button {
            objectName: "skipOpeningButton"
            visible: viewModel.isOpeningSkipButtonVisible
            enabled: player !== null && player.isPlaybackInitialized
            text: qsTr("Skip opening")
            focusPolicy: Qt.NoFocus
            onClicked: viewModel.skipOpeningCommand.execute()
        }
        Button {
            objectName: "skipEndingButton"
            visible: viewModel.isEndingSkipButtonVisible
            enabled: player !== null && player.isPlaybackInitialized
            text: qsTr("Skip ending")
            focusPolicy: Qt.NoFocus
            onClicked: viewModel.skipEndingCommand.execute()
        }
    }

    NextTip {
        anchors.right: parent.right
        anchors.bottom: transport.top
        anchors.margins: 24
        viewModel: overlay.viewModel
    }

    OverlayTransportControls {
        id: transport
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: overlay.viewModel
        opacity: viewModel.isControlsVisible ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // The thin progress line while the controls are hidden.
    Rectangle {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: 3
        visible: viewModel.isBottomProgressBarVisible && player && player.duration > 0
        width: player && player.duration > 0 ? parent.width * player.position / player.duration : 0
        color: Material.accent
    }

    SubtitleSettingsPanel {
        viewModel: overlay.viewModel
        x: Math.max(8, overlay.width - width - 16)
        y: header.height
        Material.theme: Material.Dark
        Material.accent: Material.LightBlue
    }

    OpeningEndingDialog {
        viewModel: overlay.viewModel
        Material.theme: Material.Dark
        Material.accent: Material.LightBlue
    }

    // The connector's side panel (Emby and Jellyfin).
    Drawer {
        id: sidePanel
        objectName: "sidePanel"
        edge: Qt.RightEdge
        width: Math.min(420, overlay.width * 0.9)
        height: overlay.height
        interactive: false
        Material.theme: Material.Dark
        Material.accent: Material.LightBlue
        onClosed: if (overlay.viewModel && overlay.viewModel.isExtraPanelVisible) overlay.viewModel.isExtraPanelVisible = false
        Connections {
            target: overlay.viewModel
            function onIsExtraPanelVisibleChanged() {
                if (overlay.viewModel.isExtraPanelVisible) sidePanel.open()
                else sidePanel.close()
            }
        }
        Loader {
            objectName: "playerPanelHost"
            anchors.fill: parent
            active: overlay.hasSidePanel
            source: overlay.hasSidePanel ? overlay.connectorKind + "PlayerPanel.qml" : ""
            onLoaded: {
                item.viewModel = Qt.binding(() => overlay.viewModel ? overlay.viewModel.connector : null)
                item.player = Qt.binding(() => overlay.viewModel)
            }
        }
    }
}
