import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.DanmakuMatch
import RarezoRurozo.Kit

// The children of the chosen danmaku result: one row for a movie or an episode, several for a
// season (shift-click for a range, select all) with the episode number offset. Shows while the
// selector has an episode list; Cancel goes back to the search.
Dialog {
    id: dialog
    // A popup of a view takes the style's fonts, not its parent's.
    font: Theme.bodyFont
    objectName: "danmakuEpisodeDialog"
    property DanmakuSelectorViewModel selector
    readonly property DanmakuEpisodeListViewModel episodes: selector ? selector.episodes : null
    readonly property int rowHeight: 64

    title: Strings.text("ChooseEpisodeDanmaku")
    modal: true
    closePolicy: Popup.CloseOnEscape
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(8, (parent.height - height) / 2) : 0
    width: parent ? Math.min(600, parent.width - 32) : 600
    height: parent ? Math.min(680, parent.height - 32) : 680
    padding: 16
    topPadding: 8

    onEpisodesChanged: {
        if (episodes) open()
        else close()
    }
    // Made while the episodes are already listed (the player makes it on the first list): it opens.
    Component.onCompleted: if (episodes) open()
    onOpened: if (episodes && episodes.singleSelectedRow >= 0) list.positionViewAtIndex(episodes.singleSelectedRow, ListView.Center)
    // Escape: back to the search.
    onClosed: if (episodes) episodes.cancel()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            textFormat: Text.PlainText
            objectName: "danmakuEpisodeTip"
            Layout.fillWidth: true
            visible: dialog.episodes ? !dialog.episodes.isSingle : false
            text: Strings.text("ChooseEpisodeDanmakuDescription")
            opacity: 0.7
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "danmakuSelectAllButton"
            visible: dialog.episodes ? !dialog.episodes.isSingle : false
            flat: true
            text: Strings.text(dialog.episodes && dialog.episodes.areAllSelected ? "DeselectAll" : "SelectAll")
            onClicked: dialog.episodes.toggleAll()
        }

        ListView {
            id: list
            objectName: "danmakuEpisodeList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: dialog.rowHeight
            clip: true
            model: dialog.episodes ? dialog.episodes.rows : []
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                readonly property DanmakuMediaItemViewModel item: modelData as DanmakuMediaItemViewModel
                // Qt 6.4's linter does not see the outer id inside a delegate; it resolves at run time.
                readonly property DanmakuEpisodeListViewModel episodes: dialog.episodes // qmllint disable unqualified
                readonly property ListView view: list // qmllint disable unqualified
                objectName: "danmakuEpisode" + index
                width: row.view.width - 12
                height: 64
                highlighted: row.item ? row.item.isSelected : false
                // A chosen row is marked apart from the hover.
                Rectangle {
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 4
                    color: M.Material.accent
                    visible: row.highlighted
                }
                // The click with its modifiers: shift chooses a range.
                MouseArea {
                    anchors.fill: parent
                    z: 1
                    onClicked: mouse => row.episodes.click(row.index, (mouse.modifiers & Qt.ShiftModifier) !== 0)
                }
                contentItem: RowLayout {
                    spacing: 12
                    Label {
                        textFormat: Text.PlainText
                        Layout.preferredWidth: 40
                        horizontalAlignment: Text.AlignRight
                        text: row.item ? String(row.item.index) : ""
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: row.item ? row.item.title : ""
                        elide: Text.ElideRight
                    }
                    Label {
                        textFormat: Text.PlainText
                        text: row.item ? row.item.from : ""
                        opacity: 0.7
                        font.pixelSize: 12
                    }
                }
            }
        }

        RowLayout {
            objectName: "danmakuOffsetContainer"
            Layout.fillWidth: true
            visible: dialog.episodes ? !dialog.episodes.isSingle : false
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: Strings.text("EpisodeIndexOffset"); elide: Text.ElideRight }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("EpisodeIndexOffsetDescription")
                    opacity: 0.7
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            NumberBox {
                objectName: "danmakuOffsetBox"
                from: -9999
                to: 9999
                value: dialog.episodes ? dialog.episodes.offset : 0
                onValueModified: if (dialog.episodes) dialog.episodes.offset = value
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "danmakuEpisodeCancelButton"
                text: Strings.text("Cancel")
                flat: true
                onClicked: dialog.episodes.cancel()
            }
            Button {
                objectName: "danmakuEpisodeConfirmButton"
                text: Strings.text("Confirm")
                highlighted: true
                enabled: dialog.episodes ? dialog.episodes.canConfirm : false
                onClicked: dialog.episodes.confirm()
            }
        }
    }
}
