import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The account avatar of the main window (Emby and Jellyfin servers): the signed-in user's picture;
// its flyout shows the name and the library's movie, series and episode counts. Loads the user when
// created and the statistics each time the flyout opens; offers a retry when no client could be made.
Item {
    id: root

    property OnlineUserViewModel viewModel: ViewModels.get("OnlineUserViewModel") as OnlineUserViewModel
    readonly property alias flyout: flyout
    property int size: 32

    implicitWidth: size + Theme.spacing
    implicitHeight: size + Theme.spacingSmall

    Component.onCompleted: if (viewModel) viewModel.initializeCommand.execute()

    component AvatarPicture: Item {
        id: picture
        property int side: 32
        property OnlineUserViewModel viewModel
        // No tip while the flyout is open.
        property bool flyoutOpen: false
        // One decode size for the title bar's and the flyout's picture (twice the flyout's side), and
        // the flyout's asked once the title bar's has come: it reads the one download from the cache.
        readonly property int decodeSize: 96
        property bool waitsFor: false
        readonly property bool ready: img.status === ImageEx.Ready || img.status === ImageEx.Error
        implicitWidth: side
        implicitHeight: side
        readonly property bool hasAvatar: !!viewModel && String(viewModel.avatar).length > 0

        // Placeholder: the first letter of the name on the accent colour.
        Rectangle {
            objectName: "avatarPlaceholder"
            anchors.fill: parent
            radius: width / 2
            visible: !picture.hasAvatar || img.status !== ImageEx.Ready
            color: Theme.accent
            Label {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: picture.viewModel && picture.viewModel.userName ? picture.viewModel.userName.charAt(0).toUpperCase() : "?"
                color: Theme.accentText
                font.pixelSize: picture.side * 0.45
                font.weight: Font.DemiBold
            }
        }
        // The picture is asked for only while there is one; it is cut round as it is decoded.
        BasicCoverImage {
            id: img
            objectName: "avatarImage"
            anchors.fill: parent
            visible: picture.hasAvatar && status === ImageEx.Ready
            source: picture.hasAvatar && !picture.waitsFor ? picture.viewModel.avatar : ""
            decodeWidth: picture.decodeSize
            decodeHeight: picture.decodeSize
            radius: width / 2
        }
        ToolTip.visible: avatarHover.hovered && !!picture.viewModel && !!picture.viewModel.userName && !picture.flyoutOpen
        ToolTip.text: picture.viewModel ? picture.viewModel.userName : ""
        HoverHandler { id: avatarHover }
    }

    // One count of the flyout: the figure over its name.
    component StatisticTile: Rectangle {
        id: tile
        property string key
        property var value
        implicitHeight: 64
        radius: Theme.cornerRadiusSmall
        color: Theme.surfaceRaised
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 2
            Label {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                text: tile.value
                font: Theme.subtitleFont
                color: Theme.textPrimary
            }
            Label {
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignHCenter
                text: Strings.text(tile.key)
                font: Theme.captionFont
                color: Theme.textSecondary
            }
        }
    }

    KitBusyIndicator {
        objectName: "LoadingRing"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        running: !!root.viewModel && root.viewModel.isLoading
        visible: running
    }

    ToolButton {
        id: avatarButton
        objectName: "AvatarButton"
        anchors.centerIn: parent
        visible: !!root.viewModel && !root.viewModel.isLoading && !root.viewModel.isError
        flat: true
        padding: 2
        // No style insets: the button is no taller than the title bar gives it, so the picture stays round.
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        width: root.size + 2 * padding
        height: root.size + 2 * padding
        Accessible.name: root.viewModel ? root.viewModel.userName : ""
        // Set by the picture: an id inside the deferred contentItem would make it immediate.
        property bool pictureReady: false
        contentItem: AvatarPicture { onReadyChanged: avatarButton.pictureReady = ready; side: root.size; viewModel: root.viewModel; flyoutOpen: flyout.visible }
        onClicked: flyout.visible ? flyout.close() : flyout.open()
    }

    ToolButton {
        objectName: "RetryButton"
        anchors.centerIn: parent
        visible: !!root.viewModel && !root.viewModel.isLoading && root.viewModel.isError
        flat: true
        topInset: 0
        bottomInset: 0
        width: root.size + 4
        height: root.size + 4
        text: "⟳"
        font.pixelSize: 18
        Accessible.name: Strings.text("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: root.viewModel && root.viewModel.errorText.length > 0
                      ? root.viewModel.errorText + "\n" + Strings.text("ClickToRetry")
                      : Strings.text("ClickToRetry")
        onClicked: root.viewModel.initializeCommand.execute()
    }

    Popup {
        id: flyout
        objectName: "AvatarFlyout"
        // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
        focus: true
        y: root.height + Theme.spacingSmall
        x: {
            const window = root.Window.window
            if (!window) return 0
            const origin = root.mapToItem(null, 0, 0)
            return Math.max(-origin.x + Theme.spacing, Math.min(0, window.width - origin.x - width - Theme.spacing))
        }
        width: 280
        padding: Theme.spacingLarge
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: if (root.viewModel) root.viewModel.initializeStatisticsCommand.execute()
        background: Rectangle {
            radius: Theme.cornerRadius
            color: Theme.surface
            border.color: Theme.stroke
        }
        contentItem: ColumnLayout {
            spacing: Theme.spacingLarge

            RowLayout {
                spacing: Theme.spacing + Theme.spacingSmall
                Layout.fillWidth: true
                AvatarPicture { side: 48; viewModel: root.viewModel; flyoutOpen: flyout.visible; waitsFor: !avatarButton.pictureReady }
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    TrimTextBlock {
                        objectName: "userName"
                        Layout.fillWidth: true
                        text: root.viewModel && root.viewModel.userName ? root.viewModel.userName : ""
                        maxLines: 1
                        font: Theme.bodyStrongFont
                    }
                    TrimTextBlock {
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: root.viewModel ? root.viewModel.subtitle : ""
                        maxLines: 1
                        font: Theme.captionFont
                        color: Theme.textSecondary
                    }
                }
            }

            RowLayout {
                objectName: "StatisticsPanel"
                visible: !!root.viewModel && root.viewModel.isStaticsShown
                Layout.fillWidth: true
                spacing: Theme.spacing
                Repeater {
                    model: [
                        { key: "Movie", value: root.viewModel ? root.viewModel.movieCount : "--" },
                        { key: "Series", value: root.viewModel ? root.viewModel.seriesCount : "--" },
                        { key: "Episodes", value: root.viewModel ? root.viewModel.episodeCount : "--" }
                    ]
                    delegate: StatisticTile {
                        required property var modelData
                        Layout.fillWidth: true
                        key: modelData.key
                        value: modelData.value
                    }
                }
            }

            ColumnLayout {
                objectName: "StoragePanel"
                visible: !!root.viewModel && !root.viewModel.isStaticsShown
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                ProgressBar {
                    Layout.fillWidth: true
                    from: 0
                    to: root.viewModel ? Math.max(1, root.viewModel.totalSapce) : 1
                    value: root.viewModel ? root.viewModel.usedSpace : 0
                }
                Label {
                    textFormat: Text.PlainText
                    text: root.viewModel ? root.viewModel.spaceTip : ""
                    font: Theme.captionFont
                    color: Theme.textSecondary
                }
            }
        }
    }
}
