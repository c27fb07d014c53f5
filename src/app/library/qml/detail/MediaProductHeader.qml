import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The head of the detail page: the cover with the marks, the name, rating, facts, genres and studios,
// the played and favourite toggles, a short description, the play button with its menu and, when
// there is room beside it, the source and track selector. Below 740 the narrow layout puts the
// cover smaller and offers the toggles in the play button's menu too.
MediaProductControlBase {
    id: root
    objectName: "productHeader"

    readonly property bool narrow: width < 740
    readonly property var selection: viewModel ? viewModel.sources : null
    readonly property bool hasName: viewModel !== null && viewModel !== undefined && !!viewModel.name
    readonly property bool playLoading: viewModel !== null && viewModel !== undefined && viewModel.isPlayButtonLoading
    readonly property bool playBusy: viewModel !== null && viewModel !== undefined
                                     && (viewModel.playCommand.isRunning || viewModel.playWithBeginCommand.isRunning)
    readonly property real selectorMaxWidth: Math.max(0, detail.width - 252)
    property bool coverFailed: false

    function countOf(list) {
        if (!list) return 0
        if (list.length !== undefined) return list.length
        return list.count !== undefined ? list.count : 0
    }
    // Whether the selector fits beside the play button: the more choices it shows, the more room.
    function checkState() {
        if (!viewModel || !hasName || detail.width < 1) return
        let t = selection && countOf(selection.audios) > 1 ? 740 : 560
        if (selection && countOf(selection.subtitles) > 0) t += 180
        viewModel.isHeaderTrackSelectorVisible = detail.width >= t
    }
    function playedText() {
        if (!viewModel) return ""
        if (viewModel.isPlayed) return Strings.text("Played")
        return Strings.text(viewModel.isMovie ? "MarkAsPlayed" : "EntireShowMarkAsPlayed")
    }

    implicitHeight: hasName ? header.implicitHeight : holder.implicitHeight
    // Once the header has its layout (Qt 6.4's linter takes Qt.callLater for a property).
    onHasNameChanged: Qt.callLater(checkState) // qmllint disable type
    Connections {
        target: root.viewModel
        ignoreUnknownSignals: true
        function onIsLoadingChanged() { if (!root.viewModel.isLoading) root.checkState() }
        function onPrimaryCoverChanged() { root.coverFailed = false }
    }
    Connections {
        target: root.selection
        ignoreUnknownSignals: true
        function onAudiosChanged() { root.checkState() }
        function onSubtitlesChanged() { root.checkState() }
    }

    // The placeholder before the item's name is known.
    RowLayout {
        id: holder
        objectName: "headerHolder"
        width: parent.width
        visible: !root.hasName
        spacing: Theme.spacingXLarge
        Shimmer {
            Layout.preferredWidth: root.narrow ? 120 : 220
            Layout.preferredHeight: Layout.preferredWidth / Theme.posterRatio
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacing
            Shimmer { Layout.fillWidth: true; Layout.maximumWidth: 360; Layout.preferredHeight: 36 }
            Shimmer { Layout.fillWidth: true; Layout.maximumWidth: 240; Layout.preferredHeight: 20 }
            Shimmer { Layout.fillWidth: true; Layout.preferredHeight: 64 }
            Shimmer { Layout.preferredWidth: 240; Layout.maximumWidth: holder.width; Layout.preferredHeight: 52 }
        }
    }

    RowLayout {
        id: header
        objectName: "headerContainer"
        width: parent.width
        visible: root.hasName
        spacing: root.narrow ? Theme.spacingLarge : Theme.spacingXLarge

        // The cover, a mark of the kind without one.
        Rectangle {
            objectName: "coverContainer"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: root.narrow ? Math.min(140, Math.max(80, root.width * 0.28)) : 220
            Layout.preferredHeight: Layout.preferredWidth / Theme.posterRatio
            radius: Theme.cornerRadius
            color: Theme.surfaceRaised
            clip: true

            KitIcon {
                objectName: "coverHolder"
                anchors.centerIn: parent
                visible: !cover.visible
                name: "Video"
                size: parent.width * 0.3
                color: Theme.textSecondary
                opacity: 0.6
            }
            BlurCoverImage {
                id: cover
                objectName: "cover"
                anchors.fill: parent
                source: root.viewModel && root.viewModel.primaryCover ? root.viewModel.primaryCover : ""
                visible: status === ImageEx.Ready && !root.coverFailed
                onStatusChanged: {
                    if (status === ImageEx.Error) root.coverFailed = true
                    else if (status === ImageEx.Ready) root.coverFailed = false
                }
            }
            Row {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacing
                spacing: Theme.spacingSmall
                Badge {
                    objectName: "favoriteBadge"
                    visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isFavorited
                    text: "\u2665"
                }
                Badge {
                    objectName: "playedBadge"
                    visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isPlayed
                    text: "\u2713"
                    accent: true
                }
            }
        }

        ColumnLayout {
            id: detail
            objectName: "productDetail"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: Theme.spacing
            onWidthChanged: root.checkState()

            TrimTextBlock {
                objectName: "nameBlock"
                Layout.fillWidth: true
                maxLines: 2
                text: root.viewModel && root.viewModel.name ? root.viewModel.name : ""
                font: root.narrow ? Theme.subtitleFont : Theme.titleFont
            }
            Flow {
                objectName: "subtitleContainer"
                Layout.fillWidth: true
                spacing: Theme.spacing
                Badge {
                    objectName: "ratingBadge"
                    readonly property real rating: root.viewModel && root.viewModel.rating ? Number(root.viewModel.rating) : 0
                    visible: rating > 0
                    // One decimal, as the cards write it.
                    text: "\u2605 " + rating.toLocaleString(Qt.locale(), "f", 1)
                    accent: true
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "subtitleLine"
                    width: Math.min(implicitWidth, detail.width)
                    text: root.viewModel && root.viewModel.subtitle ? root.viewModel.subtitle : ""
                    visible: text !== ""
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
                Rectangle {
                    objectName: "officialRating"
                    visible: root.viewModel !== null && root.viewModel !== undefined && !!root.viewModel.officialRating
                    radius: Theme.cornerRadiusSmall
                    color: "transparent"
                    border.color: Theme.textSecondary
                    implicitWidth: officialText.implicitWidth + Theme.spacing
                    implicitHeight: officialText.implicitHeight + 2
                    Label {
                        id: officialText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: root.viewModel && root.viewModel.officialRating ? root.viewModel.officialRating : ""
                        font: Theme.captionFont
                        color: Theme.textSecondary
                    }
                }
            }
            Flow {
                objectName: "genres"
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                visible: genreRepeater.count > 0
                Repeater {
                    id: genreRepeater
                    model: root.viewModel ? root.viewModel.genres : null
                    delegate: ChoiceButton {
                        required property var item
                        objectName: "genreButton"
                        implicitHeight: Theme.controlHeight - 4
                        width: Math.min(implicitWidth, detail.width) // qmllint disable unqualified
                        text: item && item.name ? item.name : ""
                        onClicked: if (item) item.activeCommand.execute()
                    }
                }
            }
            TrimTextBlock {
                objectName: "studioBlock"
                Layout.fillWidth: true
                maxLines: 1
                text: root.viewModel && root.viewModel.studios ? root.viewModel.studios : ""
                visible: text !== ""
                color: Theme.textSecondary
            }
            Flow {
                objectName: "operationContainer"
                Layout.fillWidth: true
                spacing: Theme.spacing
                ChoiceButton {
                    objectName: "playedButton"
                    selected: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isPlayed
                    enabled: root.viewModel !== null && root.viewModel !== undefined
                             && !root.viewModel.markAsPlayedCommand.isRunning && !root.viewModel.markAsUnplayCommand.isRunning
                    width: Math.min(implicitWidth, detail.width)
                    text: "\u2713  " + root.playedText()
                    onClicked: root.viewModel.isPlayed ? root.viewModel.markAsUnplayCommand.execute()
                                                       : root.viewModel.markAsPlayedCommand.execute()
                }
                ChoiceButton {
                    objectName: "favoriteButton"
                    selected: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isFavorited
                    enabled: root.viewModel !== null && root.viewModel !== undefined
                             && !root.viewModel.markAsFavoriteCommand.isRunning && !root.viewModel.removeFavoriteCommand.isRunning
                    width: Math.min(implicitWidth, detail.width)
                    text: "\u2665  " + (selected ? Strings.text("Favorited") : Strings.text("MarkAsFavorite"))
                    onClicked: root.viewModel.isFavorited ? root.viewModel.removeFavoriteCommand.execute()
                                                          : root.viewModel.markAsFavoriteCommand.execute()
                }
                ChoiceButton {
                    objectName: "matchDanmakuButton"
                    visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isDanmakuEnabled
                             && !!root.viewModel.matchDanmakuText
                    width: Math.min(implicitWidth, detail.width)
                    text: root.viewModel && root.viewModel.matchDanmakuText ? root.viewModel.matchDanmakuText : ""
                    onClicked: root.viewModel.matchProductDanmakuCommand.execute()
                }
                ChoiceButton {
                    objectName: "clearDanmakuButton"
                    visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isDanmakuEnabled
                             && root.viewModel.canClearDanmakuCache
                    width: Math.min(implicitWidth, detail.width)
                    enabled: root.viewModel !== null && root.viewModel !== undefined && !root.viewModel.clearDanmakuCacheCommand.isRunning
                    text: Strings.text("ClearDanmakuCache")
                    onClicked: root.viewModel.clearDanmakuCacheCommand.execute()
                }
            }
            // What Trakt has of the item, progress while a look-up or sync runs, a failure with a retry.
            RowLayout {
                id: traktRow
                objectName: "traktRow"
                readonly property DetailTraktSync trakt: root.viewModel && root.viewModel.trakt ? root.viewModel.trakt : null
                readonly property bool busy: trakt !== null && trakt.isBusy
                readonly property bool failed: trakt !== null && trakt.failureText !== ""
                Layout.fillWidth: true
                visible: trakt !== null && trakt.isShown
                spacing: Theme.spacing
                KitBusyIndicator {
                    objectName: "traktBusy"
                    visible: traktRow.busy
                    running: visible
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "traktStatus"
                    Layout.fillWidth: true
                    text: traktRow.busy ? Strings.text("TraktSyncing")
                                        : traktRow.failed ? traktRow.trakt.failureText
                                                          : traktRow.trakt ? traktRow.trakt.statusText : ""
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font: Theme.bodyFont
                    color: traktRow.failed && !traktRow.busy ? Theme.error : Theme.textSecondary
                }
                ChoiceButton {
                    objectName: "traktRetryButton"
                    visible: traktRow.failed && !traktRow.busy
                    // The look-up shows as busy from the click on, so a second click finds no button.
                    enabled: !traktRow.busy
                    Layout.maximumWidth: detail.width
                    text: Strings.text("Retry")
                    onClicked: root.viewModel.initializeTraktCommand.execute()
                }
            }
            TrimTextBlock {
                objectName: "headerDescription"
                Layout.fillWidth: true
                maxLines: root.narrow ? 3 : 4
                text: root.viewModel && root.viewModel.headerDescription ? root.viewModel.headerDescription : ""
                visible: text !== ""
                color: Theme.textSecondary
            }

            // The play area: a placeholder until the play button is ready.
            Item {
                objectName: "playArea"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing
                implicitHeight: root.playLoading ? 52 : playRow.implicitHeight

                Shimmer {
                    objectName: "playShimmer"
                    visible: root.playLoading
                    width: Math.min(240, parent.width)
                    height: 52
                }
                Flow {
                    id: playRow
                    width: parent.width
                    visible: !root.playLoading
                    spacing: 12

                    PlaySplitButton {
                        id: playButton
                        objectName: "playButton"
                        readonly property bool enabledPlay: root.viewModel !== null && root.viewModel !== undefined
                                                            && root.viewModel.isPlayButtonEnabled
                        visible: enabledPlay
                        width: root.narrow ? Math.min(parent.width, 360) : Math.min(parent.width, 240)
                        busy: root.playBusy
                        primaryText: root.viewModel && root.viewModel.playPrimaryText ? root.viewModel.playPrimaryText : ""
                        secondaryText: root.viewModel && root.viewModel.playSecondaryText ? root.viewModel.playSecondaryText : ""
                        showProgress: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.shouldContinuePlay
                        progress: root.viewModel ? root.viewModel.progressPercentage : 0
                        menu: root.narrow ? narrowMenu : wideMenu
                        onPlay: root.viewModel.playCommand.execute()
                        onHeightChanged: if (root.viewModel && height > 0) root.viewModel.playerButtonHeight = height
                    }
                    // Play is not possible: the texts say why.
                    Button {
                        objectName: "disabledPlayButton"
                        visible: !playButton.enabledPlay
                        enabled: false
                        width: Math.min(parent.width, 240)
                        height: playButton.implicitHeight
                        text: root.viewModel && root.viewModel.playPrimaryText ? root.viewModel.playPrimaryText : ""
                    }
                    Loader {
                        objectName: "selectorContainer"
                        visible: active
                        active: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isSourceOrTrackSelectable
                                && root.viewModel.isHeaderTrackSelectorVisible
                        width: Math.min(root.selectorMaxWidth, playRow.width)
                        sourceComponent: MediaSourceTrackSelector {
                            objectName: "headerSelector"
                            enableAdaptiveLayout: false
                            parentWidth: Math.min(root.selectorMaxWidth, playRow.width) // qmllint disable unqualified
                            itemHeight: playButton.height // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }

    KitMenu {
        id: wideMenu
        objectName: "playMenu"
        MenuItem {
            objectName: "playWithBeginEntry"
            text: Strings.text("PlayWithBegin")
            enabled: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.shouldContinuePlay && !root.playBusy
            onTriggered: root.viewModel.playWithBeginCommand.execute()
        }
    }
    KitMenu {
        id: narrowMenu
        objectName: "narrowPlayMenu"
        MenuItem {
            text: Strings.text("PlayWithBegin")
            visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.shouldContinuePlay
            enabled: !root.playBusy
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.playWithBeginCommand.execute()
        }
        MenuItem {
            text: root.viewModel && root.viewModel.headerMarkPlayText ? root.viewModel.headerMarkPlayText : Strings.text("MarkAsPlayed")
            visible: root.viewModel !== null && root.viewModel !== undefined && !root.viewModel.isPlayed
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.markAsPlayedCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsNotPlayed")
            visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isPlayed
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.markAsUnplayCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsFavorite")
            visible: root.viewModel !== null && root.viewModel !== undefined && !root.viewModel.isFavorited
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.markAsFavoriteCommand.execute()
        }
        MenuItem {
            text: Strings.text("MarkAsUnfavorite")
            visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isFavorited
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.removeFavoriteCommand.execute()
        }
        MenuItem {
            objectName: "matchDanmakuEntry"
            text: root.viewModel && root.viewModel.matchDanmakuText ? root.viewModel.matchDanmakuText : Strings.text("MatchDanmaku")
            visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isDanmakuEnabled
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.matchProductDanmakuCommand.execute()
        }
        MenuItem {
            objectName: "clearDanmakuEntry"
            text: Strings.text("ClearDanmakuCache")
            visible: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isDanmakuEnabled
                     && root.viewModel.canClearDanmakuCache
            enabled: root.viewModel !== null && root.viewModel !== undefined && !root.viewModel.clearDanmakuCacheCommand.isRunning
            height: visible ? implicitHeight : 0
            onTriggered: root.viewModel.clearDanmakuCacheCommand.execute()
        }
    }
}
