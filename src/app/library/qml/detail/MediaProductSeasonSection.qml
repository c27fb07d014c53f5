import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The seasons of a series: the season list, the episode count, the season's played toggle, a jump to
// an episode by its number, and the row of the current season's episodes.
MediaProductControlBase {
    id: root

    readonly property var seasons: viewModel ? viewModel.seasons : null
    readonly property var current: viewModel ? viewModel.currentSeason : null
    readonly property alias episodeSection: episodes

    function seasonAt(index) { return seasons ? seasons.get(index) : null }
    function indexOfCurrent() {
        if (!seasons || !current) return -1
        for (let i = 0; i < seasons.count; ++i)
            if (seasons.get(i) === current) return i
        return -1
    }
    // Selects the episode of the typed number (from 1) and brings it into view; a number beyond the
    // loaded episodes does nothing.
    function jumpTo(text) {
        const trimmed = (text || "").trim()
        const number = /^[+-]?\d+$/.test(trimmed) ? Number(trimmed) : NaN
        if (!current || !(number >= 1) || number > 2147483647) {
            console.error("Failed to parse episode index.", text)
            return
        }
        const items = current.items
        if (!items || number > items.count) return
        const episode = items.get(number - 1)
        if (!episode) return
        episode.activeCommand.execute()
        episodes.checkSelectionScroll()
    }

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacing

            ComboBox {
                id: seasonList
                objectName: "seasonList"
                width: Math.min(Math.max(180, implicitWidth), 280, column.width)
                model: root.seasons
                displayText: root.current ? root.current.name : ""
                implicitHeight: Theme.controlHeight + Theme.spacing
                background: Rectangle {
                    radius: Theme.cornerRadius
                    color: seasonList.hovered ? Theme.surfaceHover : Theme.surfaceRaised
                    border.width: seasonList.visualFocus ? Theme.focusWidth : 1
                    border.color: seasonList.visualFocus ? Theme.accentInk : Theme.stroke
                }
                contentItem: Label {
                    textFormat: Text.PlainText
                    leftPadding: Theme.spacingLarge
                    text: seasonList.displayText
                    font: Theme.bodyStrongFont
                    color: Theme.textPrimary
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                currentIndex: root.indexOfCurrent()
                delegate: ItemDelegate {
                    required property var item
                    required property int index
                    objectName: "seasonEntry"
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: item ? item.name : ""
                    highlighted: seasonList.highlightedIndex === index // qmllint disable unqualified
                }
                onActivated: (index) => {
                    const season = root.seasonAt(index)
                    if (season && season !== root.current && root.viewModel)
                        root.viewModel.selectSeasonCommand.execute(season)
                }
            }
            IconTextBlock {
                objectName: "episodeCount"
                height: seasonList.height
                visible: root.current !== null && root.current.totalCount > 0
                symbol: "Video"
                text: root.current ? Strings.text("Episodes") + " " + root.current.totalCount : ""
            }
            ToolButton {
                objectName: "seasonPlayedButton"
                visible: root.current !== null
                enabled: root.current !== null && !root.current.markAsPlayedCommand.isRunning
                         && !root.current.markAsUnplayCommand.isRunning
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: root.current && root.current.isPlayed ? Strings.text("MarkAsNotPlayed")
                                                                     : Strings.text("MarkAsPlayed")
                Accessible.name: ToolTip.text
                onClicked: {
                    if (!root.current) return
                    if (root.current.isPlayed) root.current.markAsUnplayCommand.execute()
                    else root.current.markAsPlayedCommand.execute()
                }
                contentItem: KitIcon {
                    name: "Checkmark"
                    size: 18
                    color: root.current && root.current.isPlayed ? Theme.accentInk : Theme.textSecondary
                }
            }
            ToolButton {
                id: locateButton
                objectName: "locateButton"
                visible: root.current !== null
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: Strings.text("QuickLocateEpisode")
                Accessible.name: ToolTip.text
                onClicked: locate.open()
                contentItem: KitIcon { name: "Search"; size: 18; color: Theme.textSecondary }

                Popup {
                    id: locate
                    objectName: "locatePopup"
                    y: locateButton.height
                    margins: Theme.spacing
                    padding: Theme.spacing
                    onOpened: { indexBox.text = ""; indexBox.forceActiveFocus() }
                    TextField {
                        id: indexBox
                        objectName: "episodeIndexBox"
                        width: 200
                        placeholderText: Strings.text("QuickLocateEpisodePlaceholderText")
                        inputMethodHints: Qt.ImhDigitsOnly
                        function submit() {
                            const typed = text
                            locate.close()
                            Qt.callLater(root.jumpTo, typed) // qmllint disable type
                        }
                        Keys.onReturnPressed: submit()
                        Keys.onEnterPressed: submit()
                    }
                }
            }
        }
        MediaProductEpisodeSection {
            id: episodes
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            season: root.current
            danmakuEnabled: root.viewModel !== null && root.viewModel !== undefined && root.viewModel.isDanmakuEnabled
        }
    }
}
