import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.DanmakuMatch
import RarezoRurozo.Kit

// The danmaku search of a selector: the keyword, the merged results of every source (one chosen),
// progress while searching, a failure with a retry, and the confirmation that fetches the chosen
// result's episodes. Opens and closes with the selector's isSearchOpen.
Dialog {
    id: dialog
    // A popup of a view takes the style's fonts, not its parent's.
    font: Theme.bodyFont
    objectName: "danmakuSearchDialog"
    property DanmakuSelectorViewModel selector

    title: Strings.text("MatchDanmaku")
    modal: true
    closePolicy: Popup.CloseOnEscape
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? Math.max(8, (parent.height - height) / 2) : 0
    width: parent ? Math.min(600, parent.width - 32) : 600
    height: parent ? Math.min(640, parent.height - 32) : 640
    padding: 16
    topPadding: 8

    function sync() {
        if (selector && selector.isSearchOpen) open()
        else close()
    }
    onSelectorChanged: sync()
    // Made while the search is already open (the player makes it on the first search): it opens.
    Component.onCompleted: sync()
    Connections {
        target: dialog.selector
        function onStateChanged() { dialog.sync() }
    }
    // Escape: the selector closes as well.
    onClosed: if (selector && selector.isSearchOpen) selector.close()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: keyword
                objectName: "danmakuSearchBox"
                Layout.fillWidth: true
                placeholderText: Strings.text("DanmakuSearchPlaceholder")
                text: dialog.selector ? dialog.selector.searchTitle : ""
                enabled: dialog.selector ? !dialog.selector.isSearching && !dialog.selector.isFetching : false
                selectByMouse: true
                onTextEdited: if (dialog.selector) dialog.selector.searchTitle = text
                onAccepted: if (dialog.selector) dialog.selector.searchCommand.execute()
            }
            Button {
                objectName: "danmakuSearchButton"
                text: Strings.text("Search")
                enabled: keyword.enabled && keyword.text.trim() !== ""
                onClicked: dialog.selector.searchCommand.execute()
            }
        }

        Label {
            textFormat: Text.PlainText
            objectName: "danmakuSelectionTip"
            Layout.fillWidth: true
            visible: dialog.selector ? dialog.selector.results.length > 0 : false
            text: Strings.text("DanmakuSelectionTip")
            opacity: 0.7
            elide: Text.ElideRight
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80

            ListView {
                id: list
                objectName: "danmakuResultList"
                anchors.fill: parent
                clip: true
                spacing: 4
                model: dialog.selector ? dialog.selector.results : []
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property DanmakuMediaItemViewModel item: modelData as DanmakuMediaItemViewModel
                    // Qt 6.4's linter does not see the outer id inside a delegate; it resolves at run time.
                    readonly property ListView view: list // qmllint disable unqualified
                    readonly property DanmakuSelectorViewModel selector: dialog.selector // qmllint disable unqualified
                    objectName: "danmakuResult" + index
                    width: row.view.width - 12
                    highlighted: row.item ? row.item.isSelected : false
                    enabled: row.selector ? !row.selector.isFetching : false
                    onClicked: row.selector.select(row.item)
                    // A chosen row is marked apart from the hover.
                    Rectangle {
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 4
                        color: M.Material.accent
                        visible: row.highlighted
                    }
                    contentItem: ColumnLayout {
                        spacing: 2
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Label {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: row.item ? row.item.title : ""
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: row.item ? row.item.from : ""
                                opacity: 0.7
                                font.pixelSize: 12
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: row.item ? row.item.subtitle : ""
                            opacity: 0.7
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            KitBusyIndicator {
                objectName: "danmakuSearchProgress"
                anchors.centerIn: parent
                running: dialog.selector ? dialog.selector.isSearching : false
                visible: running
            }

            ColumnLayout {
                objectName: "danmakuEmptyHolder"
                anchors.centerIn: parent
                width: parent.width - 32
                visible: dialog.selector ? dialog.selector.isResultEmpty : false
                spacing: 4
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Strings.text("NoDanmakuMedia")
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Strings.text("NoDanmakuMediaDescription")
                    opacity: 0.7
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: dialog.selector ? dialog.selector.failure !== "" : false
            spacing: 8
            Label {
                textFormat: Text.PlainText
                objectName: "danmakuSearchFailure"
                Layout.fillWidth: true
                text: dialog.selector ? dialog.selector.failure : ""
                wrapMode: Text.Wrap
                color: M.Material.color(M.Material.Orange)
            }
            Button {
                objectName: "danmakuRetryButton"
                text: Strings.text("Retry")
                flat: true
                onClicked: dialog.selector.retry()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "danmakuSearchCancelButton"
                text: Strings.text("Cancel")
                flat: true
                onClicked: dialog.selector.close()
            }
            Button {
                objectName: "danmakuSearchConfirmButton"
                text: dialog.selector ? dialog.selector.primaryText : ""
                highlighted: true
                enabled: dialog.selector ? dialog.selector.canConfirm : false
                onClicked: dialog.selector.confirmCommand.execute()
            }
        }
    }
}
