import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.Kit

// The transport bar: progress with cache ranges and chapter marks, then play/pause, previous and
// next, skips, time, the connector's playlist, volume, speed, audio and subtitle lists, the danmaku
// switch and options, full screen and compact overlay. Position, volume and speed changes settle for 500 ms before they reach the
// player, and the player's own updates are not echoed back. The layout follows the bar's width:
// WideState, BelowWideState, MediumState and, below the narrow limit, NarrowState, where the
// compact overlay and full screen buttons move into the overflow menu.
Pane {
    id: bar
    property var viewModel
    // Set by the host: whether the skip backward and forward buttons show.
    property bool isSkipButtonsVisible: true
    readonly property var player: viewModel ? viewModel.player : null
    readonly property var danmaku: viewModel ? viewModel.danmaku : null
    // The danmaku options button asks the overlay to open the display options.
    signal danmakuOptionsRequested()
    readonly property bool menuOpen: audioButton.popupOpen || subtitleButton.popupOpen || slimVolumeButton.popupOpen
                                     || speedButton.popupOpen || overflowButton.popupOpen
                                     || (playlistHost.item !== null && (playlistHost.item as ConnectorPlaylistSelector).isOpen)
    readonly property alias pointerInside: hover.hovered
    readonly property string connectorKind: viewModel && viewModel.connector && viewModel.connector.viewKind
                                            ? viewModel.connector.viewKind : ""
    readonly property var quickSpeeds: [0.5, 1, 1.25, 1.5, 2, 3]
    // Player states as the player reports them.
    readonly property int stateIdle: 0
    readonly property int statePlaying: 1
    readonly property int statePaused: 2
    readonly property int stateBuffering: 3
    readonly property int stateSeeking: 4
    readonly property int stateEnd: 5
    readonly property int playState: player ? player.playbackState : stateIdle
    readonly property bool ready: player !== null && player.isPlaybackInitialized
    signal interacted()

    // Hours (of the day), minutes and seconds, two digits each; fractions are cut off.
    function clock(seconds) {
        if (!(seconds >= 0) || !isFinite(seconds)) seconds = 0
        let s = Math.floor(seconds)
        let two = n => (n < 10 ? "0" : "") + n
        return two(Math.floor(s / 3600) % 24) + ":" + two(Math.floor(s % 3600 / 60)) + ":" + two(s % 60)
    }
    // The value rounded to the given number of decimals, a tie going to the even digit.
    function roundHalfToEven(value, digits) {
        let scale = Math.pow(10, digits), scaled = value * scale
        let floor = Math.floor(scaled)
        let rounded = Math.abs(scaled - floor - 0.5) < 1e-9 ? (floor % 2 === 0 ? floor : floor + 1) : Math.round(scaled)
        return rounded / scale
    }
    // The rate rounded to two decimals (ties to even) in the current locale.
    function speedText(rate) {
        let rounded = Math.round(roundHalfToEven(rate, 2) * 100)
        return Number(rounded / 100).toLocaleString(Qt.locale(), "f", rounded % 100 === 0 ? 0 : rounded % 10 === 0 ? 1 : 2) + "x"
    }
    function getSpeedText(rate) { return Strings.text("PlaySpeed") + ": " + speedText(rate) }
    // Playback that waits for its cache or a seek goes on by itself: the button pauses it.
    function wantsToPlay(state) { return state === statePlaying || state === stateBuffering || state === stateSeeking }
    function getPlayPauseSymbol(state) { return wantsToPlay(state) ? "pause" : "play" }
    function isPlayPauseEnabled(state) { return wantsToPlay(state) || state === statePaused || state === stateEnd }
    function getPlayPauseTip(state) { return Strings.text(wantsToPlay(state) ? "Pause" : "Play") }
    function isLoading(state, loading) { return loading || state === stateBuffering || state === stateSeeking }
    function getCompactOverlaySymbol(isCompactOverlay) { return isCompactOverlay ? "compactExit" : "compact" }
    function getCompactOverlayTip(isCompactOverlay) {
        return Strings.text(isCompactOverlay ? "ExitCompactOverlay" : "EnterCompactOverlay")
    }
    function getFullScreenSymbol(isFullScreen) { return isFullScreen ? "fullscreenExit" : "fullscreen" }
    function getFullScreenTip(isFullScreen) { return Strings.text(isFullScreen ? "ExitFullScreen" : "EnterFullScreen") }
    readonly property bool isCompactOverlay: player !== null && player.isCompactOverlay
    readonly property bool isFullScreen: player !== null && player.isFullScreen

    // Layout state by width, chosen at each size change; every limit is exclusive. The narrow limit
    // is wider while danmaku are shown.
    function updateLayoutState() {
        let narrowLimit = danmaku && danmaku.isDanmakuEnabled === true ? 900 : 760
        let name = width < narrowLimit ? "NarrowState" : width < 1100 ? "MediumState" : width < 1280 ? "BelowWideState" : "WideState"
        if (state !== name) state = name
    }
    onWidthChanged: updateLayoutState()
    Connections {
        target: bar.danmaku
        function onStateChanged() { bar.updateLayoutState() }
    }
    Component.onCompleted: updateLayoutState()
    // What each state shows is bound to the state's name below (the wider two have the inline
    // volume slider, the narrowest the overflow menu).
    states: [
        State { name: "WideState" },
        State { name: "BelowWideState" },
        State { name: "MediumState" },
        State { name: "NarrowState" }
    ]
    readonly property bool inlineVolume: state === "WideState" || state === "BelowWideState"
    readonly property bool narrow: state === "NarrowState"

    // Pending user values; only the last one counts.
    property var pendingPosition: undefined
    property var pendingVolume: undefined
    property var pendingSpeed: undefined
    property bool firstVolumeChange: true
    // A speed picked directly replaces the one still settling.
    function dropPendingSpeed() {
        pendingSpeed = undefined
        speedTimer.stop()
    }

    Timer {
        id: progressTimer
        objectName: "progressSettleTimer"
        interval: 500
        onTriggered: {
            let value = bar.pendingPosition
            bar.pendingPosition = undefined
            if (value !== undefined && bar.player && Math.abs(value - bar.player.position) >= 1.5)
                bar.viewModel.seekCommand.execute(value)
        }
    }
    Timer {
        id: volumeTimer
        objectName: "volumeSettleTimer"
        interval: 500
        onTriggered: {
            let value = bar.pendingVolume
            bar.pendingVolume = undefined
            if (value !== undefined && bar.player && Math.abs(value - bar.player.volume) > 1)
                bar.viewModel.setVolumeCommand.execute(value)
        }
    }
    Timer {
        id: speedTimer
        objectName: "speedSettleTimer"
        interval: 500
        onTriggered: {
            let value = bar.pendingSpeed
            bar.pendingSpeed = undefined
            if (value !== undefined && bar.player && Math.abs(value - bar.player.playbackRate) > 0.1)
                bar.viewModel.setSpeedCommand.execute(value)
        }
    }
    Connections {
        target: bar.viewModel
        function onProgressChanged(position) {
            if (bar.pendingPosition !== undefined || !bar.player) return
            if (progress.to !== bar.player.duration && bar.player.duration > 0) progress.to = bar.player.duration
            if (!isFinite(position) || progress.value === position) return
            progress.value = position
        }
    }
    // Value changes of either volume slider, the player's own updates included; those differ from
    // the player's volume by less than 1 and are dropped. A slider that could not yet hold a volume
    // above 100 reports exactly 100 once: it is sent nothing and reads the volume again 400 ms later.
    function onVolumeValueChanged(value) {
        // Read here rather than through `ready`, whose binding may not have caught up yet.
        if (!player || !player.isPlaybackInitialized) return
        if (firstVolumeChange && player.volume > 100 && value === 100) {
            firstVolumeTimer.start()
            return
        }
        if (Math.abs(value - player.volume) < 1) return
        pendingVolume = value
        volumeTimer.restart()
    }
    Timer {
        id: firstVolumeTimer
        interval: 400
        onTriggered: {
            bar.firstVolumeChange = false
            fullVolumeSlider.value = Qt.binding(() => bar.player ? bar.player.volume : 0)
            if (slimVolumeButton.popup) slimVolumeButton.popup.slider.value = Qt.binding(() => bar.player ? bar.player.volume : 0)
        }
    }

    padding: 12
    topPadding: 24
    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 0.35; color: "#b3000000" }
            GradientStop { position: 1; color: "#e6000000" }
        }
    }
    HoverHandler { id: hover }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        // Progress row.
        Item {
            id: progressRow
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            Repeater {
                model: (bar.viewModel ? bar.viewModel.cacheRanges : [])
                Rectangle {
                    required property var modelData
                    // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property OverlayTransportControls host: bar // qmllint disable unqualified
                    readonly property Slider track: progress // qmllint disable unqualified
                    readonly property real duration: host.player && host.player.duration > 0 ? host.player.duration : 0
                    visible: duration > 0 && width >= 1
                    x: track.leftPadding + track.availableWidth * modelData.start / Math.max(1, duration)
                    width: track.availableWidth * (modelData.end - modelData.start) / Math.max(1, duration)
                    anchors.verticalCenter: parent.verticalCenter
                    height: 4
                    radius: 2
                    color: "#66ffffff"
                }
            }
            Slider {
                id: progress
                objectName: "progressSlider"
                anchors.fill: parent
                from: 0
                to: 1
                focusPolicy: Qt.NoFocus
                enabled: !(bar.player && bar.player.isLoading)
                visible: !(bar.viewModel ? bar.viewModel.isPreviewProgressChanging : false)
                onMoved: {
                    bar.interacted()
                    if (!bar.player || progress.to !== bar.player.duration || !bar.ready) return
                    if (Math.abs(value - bar.player.position) < 1.5) return
                    bar.pendingPosition = value
                    progressTimer.restart()
                }
                // The position over the handle while it is held: the window's one shared tip, as
                // the buttons' (no tip of its own until it shows).
                Item {
                    parent: progress.handle
                    anchors.fill: parent
                    ToolTip.visible: progress.pressed
                    ToolTip.text: bar.clock(progress.value)
                }
            }
            // The drag preview of the gesture panel.
            Slider {
                id: previewSlider
                anchors.fill: parent
                visible: (bar.viewModel ? bar.viewModel.isPreviewProgressChanging : false)
                enabled: false
                from: 0
                to: bar.player && bar.player.duration > 0 ? bar.player.duration : 1
                value: (bar.viewModel ? bar.viewModel.previewPosition : 0)
                Item {
                    parent: previewSlider.handle
                    anchors.fill: parent
                    ToolTip.visible: (bar.viewModel ? bar.viewModel.isPreviewProgressChanging : false)
                    ToolTip.text: bar.clock((bar.viewModel ? bar.viewModel.previewPosition : 0))
                }
            }
            Repeater {
                model: bar.viewModel && bar.viewModel.isChapterVisible ? bar.viewModel.chapters : []
                Rectangle {
                    id: chapterMark
                    required property var modelData
                    // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property OverlayTransportControls host: bar // qmllint disable unqualified
                    readonly property Slider track: progress // qmllint disable unqualified
                    visible: host.player && host.player.duration > 0 && !modelData.isPlaying
                    x: track.leftPadding + track.availableWidth * modelData.position / Math.max(1, host.player ? host.player.duration : 1) - 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: modelData.isPlayed ? M.Material.accent : "white"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        ToolTip.visible: containsMouse
                        ToolTip.text: chapterMark.modelData.title + "  " + chapterMark.host.clock(chapterMark.modelData.position)
                        onClicked: chapterMark.host.viewModel.changePositionCommand.execute(chapterMark.modelData.position)
                    }
                }
            }
        }

        // Buttons row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 2
            // An entry of the overflow menu: its icon beside its text.
            component OverflowItem: MenuItem {
                id: overflowItem
                property string iconName
                contentItem: RowLayout {
                    spacing: 12
                    PlayerIcon {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        name: overflowItem.iconName
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: overflowItem.text
                        elide: Text.ElideRight
                    }
                }
            }
            component BarButton: ToolButton {
                id: barButton
                property string iconName
                focusPolicy: Qt.NoFocus
                // The inline component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                implicitWidth: bar.narrow ? 32 : 40 // qmllint disable unqualified
                implicitHeight: 40
                contentItem: PlayerIcon {
                    name: barButton.iconName
                    color: barButton.enabled ? "white" : "#66ffffff"
                }
                // No tip over an open menu.
                ToolTip.visible: hovered && ToolTip.text !== "" && !bar.menuOpen // qmllint disable unqualified
                ToolTip.delay: 500
                Accessible.name: ToolTip.text
                // The popup the button opens and closes: one of its own (popupComponent), made the
                // first time it is asked for and placed against the button, or one made elsewhere.
                // Whether it showed is taken at the press: a press that closed it must not open it
                // again on release.
                property Component popupComponent: null
                property var popup: popupHost.item
                readonly property bool popupOpen: !!popup && popup.opened
                property bool popupShownAtPress: false
                onPressed: popupShownAtPress = !!popup && popup.visible
                function togglePopup() {
                    if (popupComponent) popupHost.active = true
                    if (!popup) return
                    if (popupShownAtPress || popup.visible) popup.close()
                    else popup.open()
                }
                Loader {
                    id: popupHost
                    anchors.fill: parent
                    active: false
                    sourceComponent: barButton.popupComponent
                    onLoaded: item.parent = barButton
                }
            }
            BarButton {
                objectName: "prevButton"
                visible: (bar.viewModel ? bar.viewModel.isVideoNavigationAvailable : false)
                enabled: (bar.viewModel ? bar.viewModel.isPrevButtonEnabled : false)
                iconName: "previous"
                ToolTip.text: (bar.viewModel ? bar.viewModel.prevButtonToolTip : "")
                onClicked: bar.viewModel.playPreviousCommand.execute()
            }
            BarButton {
                objectName: "playPauseButton"
                iconName: bar.getPlayPauseSymbol(bar.playState)
                enabled: bar.isPlayPauseEnabled(bar.playState)
                ToolTip.text: bar.getPlayPauseTip(bar.playState)
                onClicked: {
                    if (bar.wantsToPlay(bar.playState)) bar.viewModel.pauseCommand.execute()
                    else if (bar.playState === bar.statePaused) bar.viewModel.resumeCommand.execute()
                    else if (bar.playState === bar.stateEnd) bar.viewModel.replayCommand.execute()
                }
                KitBusyIndicator {
                    objectName: "barLoadingIndicator"
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    // Only while the bar shows: hidden, it would still make the window draw every
                    // frame (while a file loads, beside the overlay's own indicator).
                    running: bar.visible && bar.isLoading(bar.playState, bar.player !== null && bar.player.isLoading)
                    visible: running
                }
            }
            BarButton {
                objectName: "nextButton"
                visible: (bar.viewModel ? bar.viewModel.isVideoNavigationAvailable : false)
                enabled: (bar.viewModel ? bar.viewModel.isNextButtonEnabled : false)
                iconName: "next"
                ToolTip.text: (bar.viewModel ? bar.viewModel.nextButtonToolTip : "")
                onClicked: bar.viewModel.playNextCommand.execute()
            }
            BarButton {
                objectName: "backwardButton"
                visible: bar.isSkipButtonsVisible
                iconName: "backward"
                ToolTip.text: (bar.viewModel ? bar.viewModel.backwardTip : "")
                onClicked: bar.viewModel.skipBackwardCommand.execute()
            }
            BarButton {
                objectName: "forwardButton"
                visible: bar.isSkipButtonsVisible
                iconName: "forward"
                ToolTip.text: (bar.viewModel ? bar.viewModel.forwardTip : "")
                onClicked: bar.viewModel.skipForwardCommand.execute()
            }
            Label {
                id: timeText
                textFormat: Text.PlainText
                objectName: "timeText"
                readonly property string position: (bar.viewModel ? bar.viewModel.isProgressChanging : false) || (bar.viewModel ? bar.viewModel.isPreviewProgressChanging : false)
                                                   ? bar.clock(bar.viewModel.isPreviewProgressChanging ? bar.viewModel.previewPosition
                                                                                                       : bar.player ? bar.player.position : 0)
                                                   : bar.clock(bar.player ? bar.player.position : 0)
                readonly property string full: position + " / " + bar.clock(bar.player ? bar.player.duration : 0)
                Layout.leftMargin: 8
                font.pixelSize: 14
                // The position and the duration where they fit, else the position alone; never cut.
                text: width >= Math.ceil(fullSample.advanceWidth) ? full : position
                Layout.fillWidth: true
                Layout.minimumWidth: Math.ceil(positionSample.advanceWidth)
                Layout.preferredWidth: Math.ceil(positionSample.advanceWidth)
                TextMetrics {
                    id: positionSample
                    font: timeText.font
                    text: "00:00:00"
                }
                TextMetrics {
                    id: fullSample
                    font: timeText.font
                    text: "00:00:00 / 00:00:00"
                }
            }
            // The connector's playlist: the button opens and closes the selector's list.
            BarButton {
                id: playlistButton
                objectName: "playlistButton"
                readonly property ConnectorPlaylistSelector selector: playlistHost.item as ConnectorPlaylistSelector
                visible: bar.connectorKind !== "" && !!selector && selector.available
                iconName: "playlist"
                ToolTip.text: Strings.text("Playlist")
                popup: selector ? selector.flyout : null
                onClicked: togglePopup()
                Loader {
                    id: playlistHost
                    objectName: "playlistSelectorHost"
                    anchors.fill: parent
                    active: bar.connectorKind !== ""
                    source: bar.connectorKind !== "" ? bar.connectorKind + "PlaylistSelector.qml" : ""
                    onLoaded: {
                        item.viewModel = Qt.binding(() => bar.viewModel ? bar.viewModel.connector : null)
                        item.player = Qt.binding(() => bar.viewModel)
                        item.bottomLimit = progressRow
                    }
                }
            }
            // The inline volume group of the wider states.
            RowLayout {
                objectName: "fullVolumeContainer"
                visible: bar.inlineVolume
                spacing: 0
                PlayerIcon {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    Layout.leftMargin: 8
                    name: "volume"
                }
                Slider {
                    id: fullVolumeSlider
                    objectName: "fullVolumeSlider"
                    Layout.preferredWidth: bar.state === "WideState" ? 120 : 80
                    from: 0
                    to: Math.max(1, (bar.viewModel ? bar.viewModel.maxVolume : 0))
                    value: bar.player ? bar.player.volume : 0
                    focusPolicy: Qt.NoFocus
                    onValueChanged: bar.onVolumeValueChanged(value)
                    ToolTip.visible: hovered || pressed
                    ToolTip.text: Strings.text("CurrentVolume") + ": " + String(bar.roundHalfToEven(value, 0))
                }
            }
            // The volume button of the narrower states, with its slider in a popup.
            BarButton {
                id: slimVolumeButton
                objectName: "slimVolumeButton"
                visible: !bar.inlineVolume
                iconName: "volume"
                ToolTip.text: bar.player ? Strings.text("CurrentVolume") + ": " + String(bar.roundHalfToEven(bar.player.volume, 0)) : ""
                onClicked: togglePopup()
                // A component: the 6.4 linter calls the file's ids in it unqualified; they resolve at run time.
                // qmllint disable unqualified
                popupComponent: Popup {
                    // A popup of a view takes the style's fonts, not its parent's.
                    font: Theme.bodyFont
                    readonly property Slider slider: slimVolumeSlider
                    // Inside the window; a press outside only closes it.
                    margins: 8
                    modal: true
                    dim: false
                    objectName: "volumePopup"
                    // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
                    focus: true
                    background: Rectangle { color: "#ee262626"; radius: 8; border.color: "#33ffffff" }
                    y: -height - 8
                    x: (parent.width - width) / 2
                    padding: 8
                    M.Material.theme: M.Material.Dark
                    M.Material.accent: M.Material.LightBlue
                    ColumnLayout {
                        spacing: 4
                        Label {
                            textFormat: Text.PlainText
                            Layout.alignment: Qt.AlignHCenter
                            text: bar.player ? String(bar.roundHalfToEven(bar.player.volume, 0)) : ""
                        }
                        Slider {
                            id: slimVolumeSlider
                            objectName: "volumeSlider"
                            Layout.alignment: Qt.AlignHCenter
                            orientation: Qt.Vertical
                            implicitHeight: 140
                            from: 0
                            to: Math.max(1, (bar.viewModel ? bar.viewModel.maxVolume : 0))
                            value: bar.player ? bar.player.volume : 0
                            focusPolicy: Qt.NoFocus
                            onValueChanged: bar.onVolumeValueChanged(value)
                        }
                    }
                }
                // qmllint enable unqualified
            }
            BarButton {
                id: speedButton
                objectName: "speedButton"
                iconName: "speed"
                ToolTip.text: bar.getSpeedText(bar.player ? bar.player.playbackRate : 1)
                onClicked: togglePopup()
                // qmllint disable unqualified
                popupComponent: Popup {
                    // A popup of a view takes the style's fonts, not its parent's.
                    font: Theme.bodyFont
                    // Inside the window; a press outside only closes it.
                    margins: 8
                    modal: true
                    dim: false
                    background: Rectangle { color: "#ee262626"; radius: 8; border.color: "#33ffffff" }
                    objectName: "speedPopup"
                    // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
                    focus: true
                    y: -height - 8
                    x: Math.min(0, (parent.width - width) / 2)
                    padding: 12
                    M.Material.theme: M.Material.Dark
                    M.Material.accent: M.Material.LightBlue
                    ColumnLayout {
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: Strings.text("PlaySpeed")
                                font.weight: Font.DemiBold
                            }
                            Label {
                                textFormat: Text.PlainText
                                objectName: "speedText"
                                text: bar.speedText(speedSlider.value)
                            }
                        }
                        Slider {
                            id: speedSlider
                            objectName: "speedSlider"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 300
                            from: 0.25
                            to: 3
                            stepSize: 0.05
                            focusPolicy: Qt.NoFocus
                            value: bar.player ? bar.player.playbackRate : 1
                            onMoved: {
                                if (!bar.ready || Math.abs(value - bar.player.playbackRate) < 0.03) return
                                bar.pendingSpeed = value
                                speedTimer.restart()
                            }
                        }
                        RowLayout {
                            objectName: "quickSpeeds"
                            spacing: 4
                            Repeater {
                                model: bar.quickSpeeds
                                Button {
                                    required property real modelData
                                    // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                                    readonly property OverlayTransportControls host: bar // qmllint disable unqualified
                                    objectName: "quickSpeed" + modelData
                                    Layout.preferredWidth: 60
                                    flat: !checked
                                    highlighted: checked
                                    checkable: true
                                    focusPolicy: Qt.NoFocus
                                    checked: host.player !== null && Math.abs(host.player.playbackRate - modelData) < 0.01
                                    text: host.speedText(modelData)
                                    onClicked: {
                                        host.dropPendingSpeed()
                                        checked = Qt.binding(() => host.player !== null
                                                             && Math.abs(host.player.playbackRate - modelData) < 0.01)
                                        if (host.player && Math.abs(modelData - host.player.playbackRate) > 0.1)
                                            host.viewModel.setSpeedCommand.execute(modelData)
                                    }
                                }
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
            BarButton {
                id: audioButton
                objectName: "audioButton"
                visible: (bar.viewModel ? bar.viewModel.isAudioSelectable : false)
                iconName: "audio"
                ToolTip.text: Strings.text("Audio")
                onClicked: {
                    if (!popupShownAtPress) bar.viewModel.verifyAudioAndSubtitleTrackCommand.execute()
                    togglePopup()
                }
                // qmllint disable unqualified
                popupComponent: TrackMenu {
                    objectName: "audioMenu"
                    y: -height
                    title: Strings.text("Audio")
                    tracks: (bar.viewModel ? bar.viewModel.audios : [])
                }
                // qmllint enable unqualified
            }
            BarButton {
                id: subtitleButton
                objectName: "subtitleButton"
                visible: !(bar.viewModel ? bar.viewModel.isSubtitleEmpty : false)
                iconName: "subtitles"
                ToolTip.text: Strings.text("Subtitle")
                onClicked: {
                    if (!popupShownAtPress) bar.viewModel.verifyAudioAndSubtitleTrackCommand.execute()
                    togglePopup()
                }
                // qmllint disable unqualified
                popupComponent: TrackMenu {
                    objectName: "subtitleMenu"
                    y: -height
                    title: Strings.text("Subtitle")
                    tracks: (bar.viewModel ? bar.viewModel.subtitles : [])
                    showSwitch: true
                    switchOn: (bar.viewModel ? bar.viewModel.isSubtitleEnabled : false)
                    onSwitchToggled: on => bar.viewModel.isSubtitleEnabled = on
                }
                // qmllint enable unqualified
            }
            // Danmaku on or off, and their display options; shown while the item has danmaku.
            RowLayout {
                objectName: "danmakuGroup"
                visible: bar.danmaku !== null && bar.danmaku.isDanmakuEnabled
                spacing: 2
                BarButton {
                    id: danmakuToggle
                    objectName: "danmakuToggleButton"
                    checkable: true
                    checked: bar.danmaku !== null && bar.danmaku.isShown
                    enabled: bar.danmaku !== null && !bar.danmaku.isLoading
                    iconName: checked ? "danmaku" : "danmakuOff"
                    ToolTip.text: Strings.text("EnableDanmaku")
                    onToggled: {
                        if (bar.danmaku) bar.danmaku.isShown = checked
                        // A click sets checked itself; it follows the option again from here.
                        checked = Qt.binding(() => bar.danmaku !== null && bar.danmaku.isShown)
                    }
                }
                BarButton {
                    objectName: "danmakuOptionButton"
                    enabled: bar.danmaku !== null && !bar.danmaku.isLoading
                    iconName: "danmakuOptions"
                    ToolTip.text: Strings.text("DanmakuDisplaySettings")
                    onClicked: bar.danmakuOptionsRequested()
                }
            }
            BarButton {
                objectName: "compactOverlayButton"
                visible: !bar.narrow
                iconName: bar.getCompactOverlaySymbol(bar.isCompactOverlay)
                ToolTip.text: bar.getCompactOverlayTip(bar.isCompactOverlay)
                onClicked: bar.viewModel.toggleCompactOverlayCommand.execute()
            }
            BarButton {
                objectName: "fullScreenButton"
                visible: !bar.narrow
                iconName: bar.getFullScreenSymbol(bar.isFullScreen)
                ToolTip.text: bar.getFullScreenTip(bar.isFullScreen)
                onClicked: bar.viewModel.toggleFullScreenCommand.execute()
            }
            // Holds the compact overlay and full screen toggles in the narrow state.
            BarButton {
                id: overflowButton
                objectName: "overflowButton"
                visible: bar.narrow
                iconName: "more"
                ToolTip.text: Strings.text("MoreOptions")
                onClicked: togglePopup()
                // qmllint disable unqualified
                popupComponent: Menu {
                    objectName: "overflowMenu"
                    modal: true
                    dim: false
                    width: 300
                    y: -height
                    x: parent.width - width
                    M.Material.theme: M.Material.Dark
                    M.Material.accent: M.Material.LightBlue
                    OverflowItem {
                        objectName: "overflowCompactOverlayItem"
                        iconName: bar.getCompactOverlaySymbol(bar.isCompactOverlay)
                        text: bar.getCompactOverlayTip(bar.isCompactOverlay)
                        onTriggered: bar.viewModel.toggleCompactOverlayCommand.execute()
                    }
                    OverflowItem {
                        objectName: "overflowFullScreenItem"
                        iconName: bar.getFullScreenSymbol(bar.isFullScreen)
                        text: bar.getFullScreenTip(bar.isFullScreen)
                        onTriggered: bar.viewModel.toggleFullScreenCommand.execute()
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
