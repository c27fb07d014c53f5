import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import RarezoRurozo.Kit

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
    // The mouse cursor is hidden after the pointer rested 1.5 s with the controls hidden.
    property bool cursorHidden: false

    // The mouse reveals the controls in the top and bottom bands and hides them elsewhere, except
    // after the end of the media; while a menu is open nothing changes. Every movement shows the
    // cursor; one outside the bands starts the wait that hides it.
    function onPointerMoved(x, y) {
        if (x === lastPointerPosition.x && y === lastPointerPosition.y) return
        lastPointerPosition = Qt.point(x, y)
        cursorHidden = false
        hideCursorTimer.stop()
        if (!viewModel || viewModel.isExtraPanelVisible || header.menuOpen || transport.menuOpen) return
        let inBand = (y >= 0 && y <= headerBarHeight) || y >= height - transportControlsHeight
        if (inBand) {
            viewModel.isControlsVisible = true
        } else {
            hideCursorTimer.start()
            if (!viewModel.isEnd) viewModel.isControlsVisible = false
        }
    }

    // The volume level bar follows the current volume.
    function updateVolumeBar() {
        if (!viewModel || viewModel.maxVolume <= 0) return
        volumeThumb.height = Math.max(0, viewModel.currentVolume / viewModel.maxVolume * volumeContainer.height)
    }

    // Every warning gets a tip of its own for 3.5 s.
    function showWarning(message) {
        let tip = warningTipComponent.createObject(warningTips, { text: message })
        tip.hidden.connect(() => tip.destroy())
        tip.show(StatusTip.Warning)
    }

    HoverHandler {
        id: pointer
        objectName: "overlayPointer"
        cursorShape: overlay.cursorHidden ? Qt.BlankCursor : Qt.ArrowCursor
        onPointChanged: overlay.onPointerMoved(point.position.x, point.position.y)
    }
    Timer {
        id: hideCursorTimer
        interval: 1500
        onTriggered: overlay.cursorHidden = true
    }
    Connections {
        target: overlay.viewModel
        ignoreUnknownSignals: true
        // Controls hidden by any cause lead to the cursor being hidden unless the pointer moves.
        function onIsControlsVisibleChanged() {
            if (overlay.viewModel && !overlay.viewModel.isControlsVisible && !hideCursorTimer.running && !overlay.cursorHidden)
                hideCursorTimer.start()
        }
        function onCurrentVolumeChanged() { overlay.updateVolumeBar() }
        function onWarningOccurred(message) { overlay.showWarning(message) }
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
        visible: (viewModel ? viewModel.isConnecting : false) || (player && player.isLoading) || (viewModel ? viewModel.errorMessage : "") !== ""
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: (viewModel ? viewModel.errorMessage : "") === "" && ((viewModel ? viewModel.isConnecting : false) || (player && player.isLoading))
            visible: running
        }
        Label {
            objectName: "errorMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(overlay.width - 64, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: (viewModel ? viewModel.errorMessage : "")
            color: "#ffb4a9"
            font.pixelSize: 16
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: (viewModel ? viewModel.errorMessage : "") !== "" && (viewModel ? viewModel.isSourceSelectable : false)
            flat: true
            text: qsTr("Reload")
            onClicked: viewModel.reloadCurrentSourceCommand.execute()
        }
    }
    Label {
        anchors.centerIn: parent
        visible: (viewModel ? viewModel.isEnd : false) && (viewModel ? viewModel.errorMessage : "") === ""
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
        visible: (viewModel ? viewModel.isVolumeChanging : false) || (viewModel ? viewModel.isSpeedChanging : false) || (viewModel ? viewModel.isHoldingSpeedChanging : false)
                 || (viewModel ? viewModel.isProgressChanging : false)
        text: (viewModel ? viewModel.isHoldingSpeedChanging : false) ? "3x ▶▶"
              : (viewModel ? viewModel.isSpeedChanging : false) && player ? transport.speedText(player.playbackRate)
              : (viewModel ? viewModel.isVolumeChanging : false) && player ? qsTr("Volume") + " " + Math.round(player.volume)
              : player ? transport.clock(player.position) + " / " + transport.clock(player.duration) : ""
        font.pixelSize: 28
        padding: 16
        background: Rectangle { color: "#99000000"; radius: 8 }
    }

    // The volume level bar, beside the indicator while the volume changes.
    Rectangle {
        id: volumeContainer
        objectName: "volumeContainer"
        anchors.left: parent.left
        anchors.leftMargin: 48
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: Math.min(200, overlay.height * 0.4)
        radius: 4
        color: "#66ffffff"
        visible: (viewModel ? viewModel.isVolumeChanging : false)
        onHeightChanged: overlay.updateVolumeBar()
        Rectangle {
            id: volumeThumb
            objectName: "volumeThumb"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0
            radius: 4
            color: Material.accent
        }
    }

    OverlayHeader {
        id: header
        objectName: "overlayHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        viewModel: overlay.viewModel
        playerWindow: overlay.playerWindow
        opacity: (viewModel ? viewModel.isControlsVisible : false) ? 1 : 0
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
            visible: (viewModel ? viewModel.isOpeningSkipButtonVisible : false)
            enabled: player !== null && player.isPlaybackInitialized
            text: qsTr("Skip opening")
            focusPolicy: Qt.NoFocus
            onClicked: viewModel.skipOpeningCommand.execute()
        }
        Button {
            objectName: "skipEndingButton"
            visible: (viewModel ? viewModel.isEndingSkipButtonVisible : false)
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
        objectName: "transportControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: overlay.viewModel
        opacity: (viewModel ? viewModel.isControlsVisible : false) ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // The thin progress line while the controls are hidden.
    Rectangle {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: 3
        visible: (viewModel ? viewModel.isBottomProgressBarVisible : false) && player && player.duration > 0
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

    // Warning tips, one below the other, each centred on the window.
    Column {
        id: warningTips
        objectName: "warningTips"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: header.height + 8
        spacing: 8
        z: 10
    }
    Component {
        id: warningTipComponent
        TipPopup {
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        }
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
