import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The playlist of a player connector: a button that opens a flyout listing the entries. The entry
// that plays is checked, a click on another asks the connector to play it. Episode numbers and
// played marks show for connectors whose entries carry them. Hidden while the playlist holds fewer
// than two entries.
Item {
    id: root

    property var viewModel
    property var player
    property bool showsEpisodeNumbers: false

    readonly property var entries: viewModel && viewModel.playlist ? viewModel.playlist : []
    readonly property alias isOpen: flyout.opened

    function open() { flyout.open() }
    function close() { flyout.close() }

    // The flyout opens at the playing entry: the scrollable height times its share of the list.
    function scrollToCurrent() {
        if (!viewModel || entries.length === 0) return
        let ratio = viewModel.currentIndex() / entries.length
        let scrollable = Math.max(0, list.contentHeight - list.height)
        scrollAnimation.to = list.originY + Math.max(0, scrollable * ratio)
        scrollAnimation.restart()
    }

    visible: !!viewModel && viewModel.isPlaylistAvailable
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ToolButton {
        id: button
        objectName: "playlistButton"
        anchors.fill: parent
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered && !flyout.opened
        ToolTip.text: qsTr("Playlist")
        ToolTip.delay: 500
        contentItem: KitIcon {
            name: "Menu"
            size: 20
            color: "white"
        }
        onClicked: flyout.opened ? flyout.close() : flyout.open()
    }

    Popup {
        id: flyout
        objectName: "playlistFlyout"
        // Placed when it opens: above the button in the lower half of the window, below it in the
        // upper half, and no wider or taller than the window allows.
        property bool above: false
        property real windowWidth: 800
        property real windowHeight: 600
        width: Math.min(380, windowWidth - 32)
        height: Math.min(list.contentHeight + topPadding + bottomPadding, windowHeight * 0.6)
        x: Math.min(0, root.width - width)
        y: above ? -height - Theme.spacing : root.height + Theme.spacing
        padding: Theme.spacingSmall
        focus: true
        onAboutToShow: {
            const window = root.Window.window
            if (!window) return
            windowWidth = window.width
            windowHeight = window.height
            above = root.mapToItem(null, 0, 0).y > window.height / 2
        }
        onOpened: root.scrollToCurrent()

        background: Rectangle {
            radius: Theme.cornerRadius
            color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.96)
            border.color: Theme.stroke
        }

        contentItem: ListView {
            id: list
            objectName: "playlistList"
            clip: true
            spacing: Theme.spacingSmall
            boundsBehavior: Flickable.StopAtBounds
            model: root.entries
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentY"
                duration: 250
                easing.type: Easing.OutCubic
            }

            delegate: AppToggleCard {
                id: card
                required property var modelData
                width: ListView.view.width - (list.ScrollBar.vertical.visible ? list.ScrollBar.vertical.width : 0)
                checked: modelData.isPlaying
                padding: Theme.spacing
                onClicked: {
                    modelData.activeCommand.execute()
                    flyout.close()
                }

                contentItem: RowLayout {
                    spacing: Theme.spacing

                    Rectangle {
                        visible: root.showsEpisodeNumbers && card.modelData.index > 0
                        Layout.preferredWidth: Math.max(28, number.implicitWidth + Theme.spacing)
                        Layout.preferredHeight: 22
                        radius: Theme.cornerRadiusSmall
                        color: card.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.08)
                        Label {
                            id: number
                            anchors.centerIn: parent
                            text: card.modelData.index
                            font: Theme.captionFont
                            color: card.checked ? Theme.accentText : Theme.textSecondary
                        }
                    }
                    TrimTextBlock {
                        Layout.fillWidth: true
                        text: card.modelData.name
                        maxLines: 2
                        color: card.checked ? Theme.accent : Theme.textPrimary
                    }
                    KitIcon {
                        visible: card.modelData.isPlayed
                        name: "Checkmark"
                        size: 16
                        color: Theme.success
                    }
                }
            }
        }
    }
}
