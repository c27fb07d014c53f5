import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The playlist of a player connector: one popup listing the entries, opened and closed by its
// host's button. The entry that plays is checked, a click on another asks the connector to
// play it and closes the list. Episode numbers and played marks show for connectors whose entries
// carry them. Hidden, and not available, while the playlist holds fewer than two entries.
Item {
    id: root

    property var viewModel
    property var player
    property bool showsEpisodeNumbers: false
    // The item the list stays above (the transport bar); without one the list opens above or below
    // the selector, wherever the window has more room.
    property Item bottomLimit: null

    readonly property var entries: viewModel && viewModel.playlist ? viewModel.playlist : []
    readonly property bool available: !!viewModel && viewModel.isPlaylistAvailable
    readonly property alias isOpen: flyout.opened
    // The list's popup, for the host's button.
    readonly property alias flyout: flyout

    function open() { if (available) flyout.open() }
    function close() { flyout.close() }

    // The flyout opens at the playing entry: the scrollable height times its share of the list.
    function scrollToCurrent() {
        if (!viewModel || entries.length === 0) return
        let ratio = viewModel.currentIndex() / entries.length
        let scrollable = Math.max(0, list.contentHeight - list.height)
        scrollAnimation.to = list.originY + Math.max(0, scrollable * ratio)
        scrollAnimation.restart()
    }

    visible: available
    onAvailableChanged: if (!available) flyout.close()

    Popup {
        id: flyout
        objectName: "playlistFlyout"
        // A popup of a view takes the style's fonts, not its parent's.
        font: Theme.bodyFont
        readonly property int gap: Theme.spacing
        // Placed when it opens, inside the window: its bottom above the limit item (or its top below
        // the selector when that leaves more room), its right edge at the selector's.
        property real maxHeight: 400
        property bool above: true
        property real limitY: 0
        width: Math.min(380, (root.Window.window ? root.Window.window.width : 412) - 2 * margins)
        height: Math.min(list.contentHeight + topPadding + bottomPadding, maxHeight)
        x: root.width - width
        y: above ? limitY - height - gap : root.height + gap
        margins: Theme.spacing
        padding: Theme.spacingSmall
        // A press outside only closes the list, and a press on the host's button does not open it again.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onAboutToShow: {
            const window = root.Window.window
            if (!window) return
            const top = root.mapToItem(null, 0, 0).y
            if (root.bottomLimit) {
                above = true
                limitY = root.mapFromItem(root.bottomLimit, 0, 0).y
                maxHeight = Math.max(0, Math.min(root.bottomLimit.mapToItem(null, 0, 0).y - gap - 2 * margins,
                                                 window.height * 0.7))
            } else {
                above = top > window.height / 2
                limitY = 0
                maxHeight = above ? top - gap - margins : window.height - top - root.height - gap - margins
                maxHeight = Math.max(0, Math.min(maxHeight, window.height * 0.6))
            }
        }
        onOpened: root.scrollToCurrent()

        background: Rectangle {
            radius: Theme.cornerRadius
            color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.96)
            border.color: Theme.stroke
        }

        ListView {
            id: list
            anchors.fill: parent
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
                // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                width: ListView.view.width - (list.ScrollBar.vertical.visible ? list.ScrollBar.vertical.width : 0) // qmllint disable unqualified
                checked: modelData.isPlaying
                padding: Theme.spacing
                onClicked: {
                    modelData.activeCommand.execute()
                    flyout.close()
                }

                contentItem: RowLayout {
                    spacing: Theme.spacing

                    Label {
                        textFormat: Text.PlainText
                        visible: root.showsEpisodeNumbers && card.modelData.index > 0 // qmllint disable unqualified
                        Layout.preferredWidth: Math.max(28, implicitWidth)
                        Layout.preferredHeight: 22
                        leftPadding: Theme.spacing / 2
                        rightPadding: Theme.spacing / 2
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: card.modelData.index
                        font: Theme.captionFont
                        color: card.checked ? Theme.accentText : Theme.textSecondary
                        background: Rectangle {
                            radius: Theme.cornerRadiusSmall
                            color: card.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.08)
                        }
                    }
                    TrimTextBlock {
                        Layout.fillWidth: true
                        text: card.modelData.name
                        maxLines: 2
                        color: card.checked ? Theme.accentInk : Theme.textPrimary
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
