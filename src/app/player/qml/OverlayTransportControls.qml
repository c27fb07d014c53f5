import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The transport bar: progress with cache ranges and chapter marks, then play/pause, previous and
// next, skips, time, volume, speed, audio and subtitle lists, full screen and compact overlay.
Pane {
    id: bar
    property var viewModel
    readonly property var player: viewModel ? viewModel.player : null
    readonly property bool menuOpen: audioMenu.opened || subtitleMenu.opened || volumePopup.opened
    readonly property bool compact: width < 720
    readonly property alias pointerInside: hover.hovered
    signal interacted()

    function clock(seconds) {
        if (!(seconds >= 0)) seconds = 0
        let s = Math.floor(seconds)
        let h = Math.floor(s / 3600), m = Math.floor(s % 3600 / 60)
        let two = n => (n < 10 ? "0" : "") + n
        return (h > 0 ? two(h) + ":" : "") + two(m) + ":" + two(s % 60)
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
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            Repeater {
                model: bar.viewModel.cacheRanges
                Rectangle {
                    required property var modelData
                    visible: bar.player && bar.player.duration > 0
                    x: progress.leftPadding + progress.availableWidth * modelData.start / Math.max(1, bar.player ? bar.player.duration : 1)
                    width: progress.availableWidth * (modelData.end - modelData.start) / Math.max(1, bar.player ? bar.player.duration : 1)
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
                to: bar.player && bar.player.duration > 0 ? bar.player.duration : 1
                focusPolicy: Qt.NoFocus
                value: pressed ? value : (bar.viewModel.isPreviewProgressChanging ? bar.viewModel.previewPosition
                                          : bar.player ? bar.player.position : 0)
                onPressedChanged: {
                    bar.interacted()
                    if (!pressed) bar.viewModel.changePositionCommand.execute(value)
                }
                ToolTip {
                    parent: progress.handle
                    visible: progress.pressed
                    text: bar.clock(progress.value)
                }
            }
            Repeater {
                model: bar.viewModel.isChapterVisible ? bar.viewModel.chapters : []
                Rectangle {
                    required property var modelData
                    visible: bar.player && bar.player.duration > 0 && !modelData.isPlaying
                    x: progress.leftPadding + progress.availableWidth * modelData.position / Math.max(1, bar.player ? bar.player.duration : 1) - 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: modelData.isPlayed ? Material.accent : "white"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        ToolTip.visible: containsMouse
                        ToolTip.text: parent.modelData.title + "  " + bar.clock(parent.modelData.position)
                        onClicked: bar.viewModel.changePositionCommand.execute(parent.modelData.position)
                    }
                }
            }
        }

        // Buttons row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 2
            component BarButton: ToolButton {
                id: barButton
                property string iconName
                focusPolicy: Qt.NoFocus
                implicitWidth: 40
                implicitHeight: 40
                contentItem: PlayerIcon {
                    name: barButton.iconName
                    color: barButton.enabled ? "white" : "#66ffffff"
                }
                ToolTip.visible: hovered && ToolTip.text !== ""
                ToolTip.delay: 500
            }
            BarButton {
                visible: bar.viewModel.isVideoNavigationAvailable
                enabled: bar.viewModel.isPrevButtonEnabled
                iconName: "previous"
                ToolTip.text: bar.viewModel.prevButtonToolTip
                onClicked: bar.viewModel.playPreviousCommand.execute()
            }
            BarButton {
                objectName: "playPauseButton"
                iconName: bar.player && bar.player.isPlaying ? "pause" : "play"
                onClicked: bar.viewModel.playPauseCommand.execute()
            }
            BarButton {
                visible: bar.viewModel.isVideoNavigationAvailable
                enabled: bar.viewModel.isNextButtonEnabled
                iconName: "next"
                ToolTip.text: bar.viewModel.nextButtonToolTip
                onClicked: bar.viewModel.playNextCommand.execute()
            }
            BarButton {
                visible: !bar.compact
                iconName: "backward"
                ToolTip.text: bar.viewModel.backwardTip
                onClicked: bar.viewModel.skipBackwardCommand.execute()
            }
            BarButton {
                visible: !bar.compact
                iconName: "forward"
                ToolTip.text: bar.viewModel.forwardTip
                onClicked: bar.viewModel.skipForwardCommand.execute()
            }
            Label {
                Layout.leftMargin: 8
                text: bar.clock(bar.player ? bar.player.position : 0) + " / " + bar.clock(bar.player ? bar.player.duration : 0)
                font.pixelSize: 14
            }
            Item { Layout.fillWidth: true }
            BarButton {
                iconName: "volume"
                onClicked: volumePopup.opened ? volumePopup.close() : volumePopup.open()
                Popup {
                    id: volumePopup
                    y: -height - 8
                    x: (parent.width - width) / 2
                    padding: 8
                    Slider {
                        orientation: Qt.Vertical
                        implicitHeight: 140
                        from: 0
                        to: Math.max(1, bar.viewModel.maxVolume)
                        value: bar.player ? bar.player.volume : 0
                        focusPolicy: Qt.NoFocus
                        onMoved: bar.viewModel.changeVolumeCommand.execute(value)
                    }
                }
            }
            BarButton {
                objectName: "audioButton"
                visible: bar.viewModel.isAudioSelectable
                iconName: "audio"
                ToolTip.text: qsTr("Audio")
                onClicked: {
                    bar.viewModel.verifyAudioAndSubtitleTrackCommand.execute()
                    audioMenu.open()
                }
                TrackMenu {
                    id: audioMenu
                    objectName: "audioMenu"
                    y: -height
                    title: qsTr("Audio")
                    tracks: bar.viewModel.audios
                }
            }
            BarButton {
                objectName: "subtitleButton"
                visible: !bar.viewModel.isSubtitleEmpty
                iconName: "subtitles"
                ToolTip.text: qsTr("Subtitles")
                onClicked: {
                    bar.viewModel.verifyAudioAndSubtitleTrackCommand.execute()
                    subtitleMenu.open()
                }
                TrackMenu {
                    id: subtitleMenu
                    objectName: "subtitleMenu"
                    y: -height
                    title: qsTr("Subtitles")
                    tracks: bar.viewModel.subtitles
                    showSwitch: true
                    switchOn: bar.viewModel.isSubtitleEnabled
                    onSwitchToggled: on => bar.viewModel.isSubtitleEnabled = on
                }
            }
            BarButton {
                visible: !bar.compact
                iconName: "compact"
                ToolTip.text: qsTr("Compact overlay")
                onClicked: bar.viewModel.toggleCompactOverlayCommand.execute()
            }
            BarButton {
                iconName: "fullscreen"
                ToolTip.text: qsTr("Full screen")
                onClicked: bar.viewModel.toggleFullScreenCommand.execute()
            }
        }
    }
}
