import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.DanmakuMatch

// Everything over the video: gestures, header, loading, error and end states, indicators, skip
// buttons, the next-item tip, the bottom strip, the transport controls, the subtitle settings, the
// opening/ending dialog, the danmaku match dialogs and the connector's side panel. While connecting only the gestures, the
// connecting indicator and the error and end states show.
Item {
    id: overlay
    objectName: "playerOverlay"
    property var viewModel
    property var playerWindow
    readonly property var player: viewModel ? viewModel.player : null
    readonly property string connectorKind: overlay.viewModel && overlay.viewModel.connector && overlay.viewModel.connector.viewKind
                                            ? overlay.viewModel.connector.viewKind : ""
    readonly property bool hasSidePanel: connectorKind === "Emby" || connectorKind === "Jellyfin"
    // Depths of the bands at the top and the bottom in which the mouse reveals the controls.
    readonly property int headerBarHeight: 70
    readonly property int transportControlsHeight: 160
    property point lastPointerPosition: Qt.point(-1, -1)
    // The mouse cursor is hidden after the pointer rested 1.5 s with the controls hidden.
    property bool cursorHidden: false
    // The last handled movement came from touch or pen: it leaves the controls and the cursor alone.
    property bool isTouch: false
    readonly property bool menuOpen: header.menuOpen || transport.menuOpen

    // The mouse reveals the controls in the top and bottom bands and hides them elsewhere, except
    // after the end of the media; while a menu is open nothing changes. Every movement shows the
    // cursor; one outside the bands starts the wait that hides it. Touch and pen movements only show
    // the cursor.
    function onPointerMoved(x, y, touch) {
        if (x === lastPointerPosition.x && y === lastPointerPosition.y) return
        lastPointerPosition = Qt.point(x, y)
        cursorHidden = false
        isTouch = touch === true
        cursorTimer.stop()
        controlTimer.stop()
        if (isTouch || !overlay.viewModel || overlay.viewModel.isExtraPanelVisible || menuOpen) return
        let inBand = (y >= 0 && y <= headerBarHeight) || y >= height - transportControlsHeight
        if (inBand) {
            cursorTimer.start()
            overlay.viewModel.isControlsVisible = true
        } else {
            controlTimer.start()
            if (!overlay.viewModel.isEnd) overlay.viewModel.isControlsVisible = false
        }
    }
    function isTouchDevice(device) {
        return device !== null && (device.type === PointerDevice.TouchScreen || device.type === PointerDevice.Stylus
                                   || device.type === PointerDevice.Airbrush)
    }

    // Texts and flags of the bottom strip.
    function getVolumeText(volume) { return String(transport.roundHalfToEven(volume, 0)) }
    function getSpeedText(rate) { return transport.speedText(rate) }
    function getTimeText(seconds) { return transport.clock(seconds) }
    function isPaused(state) { return state === transport.statePaused }
    function isLoading(state, loading) { return transport.isLoading(state, loading) }
    function isBottomProgressShouldDisplay(isCompactOverlay, isFullScreen, loading, state) {
        return (isCompactOverlay || isFullScreen) && !loading && state !== transport.stateBuffering
               && state !== transport.stateSeeking
    }

    // The volume level bar follows the current volume.
    function updateVolumeBar() {
        if (!overlay.viewModel || overlay.viewModel.maxVolume <= 0) return
        volumeThumb.height = Math.max(0, overlay.viewModel.currentVolume / overlay.viewModel.maxVolume * volumeContainer.height)
    }

    // Every warning gets a tip of its own for 3.5 s.
    function showWarning(message, status) {
        let tip = warningTipComponent.createObject(warningTips, { text: message })
        tip.hidden.connect(() => tip.destroy())
        tip.show(status === undefined ? StatusTip.Warning : status)
    }

    HoverHandler {
        id: pointer
        objectName: "overlayPointer"
        cursorShape: overlay.cursorHidden ? Qt.BlankCursor : Qt.ArrowCursor
        onPointChanged: if (point.device !== null)
                            overlay.onPointerMoved(point.position.x, point.position.y, overlay.isTouchDevice(point.device))
    }
    // Hides the cursor once the pointer rested 1.5 s (not after touch or pen).
    Timer {
        id: controlTimer
        objectName: "controlTimer"
        interval: 1500
        repeat: true
        onTriggered: {
            if (overlay.isTouch) return
            stop()
            overlay.cursorHidden = true
        }
    }
    // Hides shown controls once the pointer has left the window (not after touch or pen).
    Timer {
        id: cursorTimer
        objectName: "cursorTimer"
        interval: 500
        repeat: true
        onTriggered: {
            if (pointer.hovered || overlay.isTouch || overlay.menuOpen || !overlay.viewModel) return
            overlay.viewModel.isControlsVisible = false
            stop()
        }
    }
    Connections {
        target: overlay.viewModel
        ignoreUnknownSignals: true
        // Shown controls hide again once the pointer is outside the window; controls hidden by any
        // cause lead to the cursor being hidden unless the pointer moves.
        function onIsControlsVisibleChanged() {
            if (overlay.viewModel.isControlsVisible || controlTimer.running) {
                if (!cursorTimer.running) cursorTimer.start()
            } else {
                controlTimer.start()
            }
        }
        function onCurrentVolumeChanged() { overlay.updateVolumeBar() }
        function onRequestShowNextTip() { overlay.nextTipAsked = true }
        function onWarningOccurred(message) { overlay.showWarning(message) }
        function onSuccessOccurred(message) { overlay.showWarning(message, StatusTip.Success) }
    }

    GesturePanel {
        id: gestures
        anchors.fill: parent
        viewModel: overlay.viewModel
    }
    // Touch and pen contacts over the video, watched from above the gesture panel without taking
    // them from it.
    Item {
        anchors.fill: parent
        PointHandler {
            objectName: "overlayTouch"
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus | PointerDevice.Airbrush
            onPointChanged: if (active) overlay.onPointerMoved(point.position.x, point.position.y, true)
        }
    }

    // Connecting, loading, waiting playback and error states.
    Column {
        id: stateColumn
        // Playback waits for its data (any source); the stream may say that its server went away
        // (MpvStreamStatus::Waiting).
        readonly property bool playbackWaits: overlay.player !== null && overlay.player.isWaiting
        readonly property bool waitingForServer: playbackWaits && overlay.player.streamStatus === 1
        anchors.centerIn: parent
        spacing: 16
        visible: (overlay.viewModel ? overlay.viewModel.isConnecting : false) || (overlay.player && overlay.player.isLoading) || playbackWaits || (overlay.viewModel ? overlay.viewModel.errorMessage : "") !== ""
        KitBusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: (overlay.viewModel ? overlay.viewModel.errorMessage : "") === "" && ((overlay.viewModel ? overlay.viewModel.isConnecting : false) || (overlay.player && overlay.player.isLoading) || stateColumn.playbackWaits)
            visible: running
        }
        Label {
            textFormat: Text.PlainText
            objectName: "streamWaitingMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(overlay.width - 64, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: stateColumn.playbackWaits && (overlay.viewModel ? overlay.viewModel.errorMessage : "") === ""
            text: stateColumn.waitingForServer ? Strings.text("MpvStreamWaiting") : Strings.text("MpvPlaybackWaiting")
            font.pixelSize: 16
            padding: 8
            background: Rectangle { color: "#99000000"; radius: 8 }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "errorMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(overlay.width - 64, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
            text: (overlay.viewModel ? overlay.viewModel.errorMessage : "")
            color: "#ffb4a9"
            font.pixelSize: 16
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "reloadButton"
            visible: (overlay.viewModel ? overlay.viewModel.errorMessage : "") !== ""
            flat: true
            text: Strings.text("Reload")
            onClicked: overlay.viewModel.reloadCurrentSourceCommand.execute()
        }
    }
    Label {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: (overlay.viewModel ? overlay.viewModel.isEnd : false) && (overlay.viewModel ? overlay.viewModel.errorMessage : "") === ""
        text: Strings.text("PlayEnd")
        font.pixelSize: 20
        opacity: 0.8
        padding: 16
        background: Rectangle { color: "#99000000"; radius: 8 }
    }

    // Everything but the gestures and the connecting, error and end states; hidden while connecting.
    Item {
        id: contentGrid
        objectName: "contentGrid"
        anchors.fill: parent
        visible: !(overlay.viewModel ? overlay.viewModel.isConnecting : false)

        // Volume, speed and skip feedback.
        Label {
            textFormat: Text.PlainText
            objectName: "changeIndicator"
            anchors.centerIn: parent
            visible: (overlay.viewModel ? overlay.viewModel.isVolumeChanging : false) || (overlay.viewModel ? overlay.viewModel.isSpeedChanging : false) || (overlay.viewModel ? overlay.viewModel.isHoldingSpeedChanging : false)
                     || (overlay.viewModel ? overlay.viewModel.isProgressChanging : false)
            text: (overlay.viewModel ? overlay.viewModel.isHoldingSpeedChanging : false) ? "3x ▶▶"
                  : (overlay.viewModel ? overlay.viewModel.isSpeedChanging : false) && overlay.player ? transport.speedText(overlay.player.playbackRate)
                  : (overlay.viewModel ? overlay.viewModel.isVolumeChanging : false) && overlay.player ? Strings.text("CurrentVolume") + " " + overlay.getVolumeText(overlay.player.volume)
                  : overlay.player ? transport.clock(overlay.player.position) + " / " + transport.clock(overlay.player.duration) : ""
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
            visible: (overlay.viewModel ? overlay.viewModel.isVolumeChanging : false)
            onHeightChanged: overlay.updateVolumeBar()
            Rectangle {
                id: volumeThumb
                objectName: "volumeThumb"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 0
                radius: 4
                color: M.Material.accent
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
            onDanmakuSettingsRequested: overlay.openDanmakuPanel()
            opacity: (overlay.viewModel ? overlay.viewModel.isControlsVisible : false) ? 1 : 0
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
                visible: (overlay.viewModel ? overlay.viewModel.isOpeningSkipButtonVisible : false)
                enabled: overlay.player !== null && overlay.player.isPlaybackInitialized
                text: Strings.text("SkipOpening")
                focusPolicy: Qt.NoFocus
                onClicked: overlay.viewModel.skipOpeningCommand.execute()
            }
            Button {
                objectName: "skipEndingButton"
                visible: (overlay.viewModel ? overlay.viewModel.isEndingSkipButtonVisible : false)
                enabled: overlay.player !== null && overlay.player.isPlaybackInitialized
                text: Strings.text("SkipEnding")
                focusPolicy: Qt.NoFocus
                onClicked: overlay.viewModel.skipEndingCommand.execute()
            }
        }

        // The "up next" card is made when it is first asked for near an item's end, and shows itself.
        OnFirstAsk {
            anchors.right: parent.right
            anchors.bottom: transport.top
            anchors.margins: 24
            asked: overlay.nextTipAsked
            sourceComponent: NextTip {
                viewModel: overlay.viewModel // qmllint disable unqualified
                Component.onCompleted: show()
            }
        }

        // The bottom strip of compact overlay and full screen: position and duration, volume and
        // speed over the thin progress bar.
        Item {
            id: bottomStrip
            objectName: "bottomStrip"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: stripTexts.implicitHeight + 12 + thinBar.height
            visible: overlay.isBottomProgressShouldDisplay(overlay.player !== null && overlay.player.isCompactOverlay,
                                                           overlay.player !== null && overlay.player.isFullScreen,
                                                           overlay.player !== null && overlay.player.isLoading,
                                                           overlay.player ? overlay.player.playbackState : 0)
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "#00000000" }
                    GradientStop { position: 1; color: "#99000000" }
                }
            }
            RowLayout {
                id: stripTexts
                objectName: "stripTexts"
                // Under the transport bar while the controls show.
                opacity: overlay.viewModel && overlay.viewModel.isControlsVisible ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 150 } }
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: thinBar.top
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.bottomMargin: 4
                spacing: 6
                Label {
                    textFormat: Text.PlainText
                    objectName: "stripPositionText"
                    text: overlay.getTimeText(overlay.player ? overlay.player.position : 0)
                    font.pixelSize: 12
                }
                Label {
                    textFormat: Text.PlainText
                    text: "/"
                    opacity: 0.7
                    font.pixelSize: 12
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "stripDurationText"
                    text: overlay.getTimeText(overlay.player ? overlay.player.duration : 0)
                    opacity: 0.7
                    font.pixelSize: 12
                }
                Item { Layout.fillWidth: true }
                PlayerIcon {
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    name: "volume"
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "stripVolumeText"
                    text: overlay.getVolumeText(overlay.player ? overlay.player.volume : 0)
                    font.pixelSize: 12
                }
                PlayerIcon {
                    Layout.leftMargin: 6
                    Layout.preferredWidth: 14
                    Layout.preferredHeight: 14
                    name: "speed"
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "stripSpeedText"
                    text: overlay.getSpeedText(overlay.player ? overlay.player.playbackRate : 1)
                    font.pixelSize: 12
                }
            }
            ProgressBar {
                id: thinBar
                objectName: "thinProgressBar"
                readonly property bool paused: overlay.isPaused(overlay.player ? overlay.player.playbackState : 0)
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                from: 0
                to: overlay.player && overlay.player.duration > 0 ? overlay.player.duration : 1
                value: overlay.player ? overlay.player.position : 0
                indeterminate: overlay.isLoading(overlay.player ? overlay.player.playbackState : 0,
                                                 overlay.player !== null && overlay.player.isLoading)
                visible: overlay.viewModel ? overlay.viewModel.isBottomProgressBarVisible : false
                M.Material.accent: paused ? "#f9a825" : M.Material.LightBlue
            }
        }

        OverlayTransportControls {
            id: transport
            objectName: "transportControls"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            viewModel: overlay.viewModel
            onDanmakuOptionsRequested: overlay.openDanmakuPanel()
            opacity: (overlay.viewModel ? overlay.viewModel.isControlsVisible : false) ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }
        // How much of the window the bar covers: the subtitles are lifted above it while it shows.
        Binding {
            target: overlay.viewModel ? overlay.viewModel : null
            when: !!overlay.viewModel
            property: "controlsBottomInset"
            value: overlay.height > 0 ? transport.height / overlay.height : 0
            restoreMode: Binding.RestoreNone
        }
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

    // The panels and dialogs below are made the first time they are asked for, then kept: a player
    // that never shows them does not carry their controls.
    component OnFirstAsk: Loader {
        required property bool asked
        property bool made: false
        active: asked || made
        onLoaded: made = true
    }

    // The danmaku options open from the header and the bar; the first ask makes the panel, which
    // then opens itself.
    property bool danmakuPanelAsked: false
    property bool nextTipAsked: false
    function openDanmakuPanel() {
        const panel = danmakuPanelHost.item as DanmakuSettingsPanel
        if (panel) panel.open()
        else danmakuPanelAsked = true
    }
    OnFirstAsk {
        id: danmakuPanelHost
        asked: overlay.danmakuPanelAsked
        sourceComponent: DanmakuSettingsPanel {
            parent: overlay // qmllint disable unqualified
            viewModel: overlay.viewModel // qmllint disable unqualified
            x: Math.max(8, overlay.width - width - 16) // qmllint disable unqualified
            y: header.height // qmllint disable unqualified
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
            Component.onCompleted: open()
        }
    }
    OnFirstAsk {
        asked: !!overlay.viewModel && overlay.viewModel.isSubtitleSettingsVisible
        sourceComponent: SubtitleSettingsPanel {
            parent: overlay // qmllint disable unqualified
            viewModel: overlay.viewModel // qmllint disable unqualified
            x: Math.max(8, overlay.width - width - 16) // qmllint disable unqualified
            y: header.height // qmllint disable unqualified
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
        }
    }
    OnFirstAsk {
        asked: !!overlay.viewModel && overlay.viewModel.isOpeningEndingDialogVisible
        sourceComponent: OpeningEndingDialog {
            parent: overlay // qmllint disable unqualified
            viewModel: overlay.viewModel // qmllint disable unqualified
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
        }
    }

    readonly property var danmakuSelector: viewModel && viewModel.danmaku ? viewModel.danmaku.selector : null
    OnFirstAsk {
        asked: !!overlay.danmakuSelector && overlay.danmakuSelector.isSearchOpen
        sourceComponent: DanmakuSearchDialog {
            parent: overlay // qmllint disable unqualified
            selector: overlay.danmakuSelector // qmllint disable unqualified
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
        }
    }
    OnFirstAsk {
        asked: !!overlay.danmakuSelector && !!overlay.danmakuSelector.episodes
        sourceComponent: DanmakuEpisodeDialog {
            parent: overlay // qmllint disable unqualified
            selector: overlay.danmakuSelector // qmllint disable unqualified
            M.Material.theme: M.Material.Dark
            M.Material.accent: M.Material.LightBlue
        }
    }

    // The connector's side panel (Emby and Jellyfin).
    Drawer {
        id: sidePanel
        objectName: "sidePanel"
        // A popup of a view takes the style's fonts, not its parent's.
        font: Theme.bodyFont
        edge: Qt.RightEdge
        width: Math.min(420, overlay.width * 0.9)
        height: overlay.height
        interactive: false
        M.Material.theme: M.Material.Dark
        M.Material.accent: M.Material.LightBlue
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
