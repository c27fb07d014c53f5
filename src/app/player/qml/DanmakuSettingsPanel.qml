import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Common
import RarezoRurozo.Kit

// Danmaku display: shown or hidden, opacity, size, area, speed, outline, font, bold, the three
// kinds, the delay, the local danmaku file of the item and the manual match. Options are stored as they change and
// reach the comments when the panel closes.
Popup {
    id: panel
    objectName: "danmakuSettingsPanel"
    // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
    focus: true
    // A popup of a view takes the style's fonts, not its parent's.
    font: Theme.bodyFont
    property var viewModel
    readonly property var danmaku: viewModel ? viewModel.danmaku : null

    width: 380
    padding: 16
    margins: 8
    modal: true
    dim: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: M.Material.dialogColor
        radius: 8
        border.color: "#33ffffff"
    }
    onClosed: if (danmaku) danmaku.applyStyle()

    component OptionSlider: ColumnLayout {
        id: option
        property string label
        property int decimals: 1
        property real value
        property real from
        property real to
        property real stepSize: 0.1
        signal moved(real value)
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: option.label; elide: Text.ElideRight }
            Label { textFormat: Text.PlainText; text: Number(option.value).toLocaleString(Qt.locale(), "f", option.decimals); opacity: 0.7 }
        }
        Slider {
            Layout.fillWidth: true
            from: option.from
            to: option.to
            stepSize: option.stepSize
            value: option.value
            focusPolicy: Qt.NoFocus
            onMoved: option.moved(value)
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        readonly property bool overflows: contentHeight > height + 1
        ScrollBar.vertical: ScrollBar { policy: scroller.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: content
            width: scroller.width - (scroller.overflows ? 14 : 0)
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("DanmakuDisplaySettings")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Switch {
                    objectName: "danmakuShownSwitch"
                    checked: panel.danmaku ? panel.danmaku.isShown : false
                    focusPolicy: Qt.NoFocus
                    onToggled: if (panel.danmaku) panel.danmaku.isShown = checked
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "danmakuTitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: panel.danmaku ? panel.danmaku.title : ""
                elide: Text.ElideRight
            }
            Label {
                textFormat: Text.PlainText
                objectName: "danmakuSummary"
                Layout.fillWidth: true
                opacity: 0.7
                visible: text !== ""
                text: panel.danmaku ? [panel.danmaku.poolName, panel.danmaku.countText].filter(t => t !== "").join(" · ") : ""
                elide: Text.ElideRight
            }
            RowLayout {
                objectName: "danmakuLoading"
                Layout.fillWidth: true
                visible: panel.danmaku ? panel.danmaku.isLoading : false
                KitBusyIndicator {
                    running: parent.visible
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                }
                Label {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Strings.text("DanmakuLoading")
                    elide: Text.ElideRight
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: "danmakuProblem"
                Layout.fillWidth: true
                visible: text !== ""
                text: panel.danmaku ? panel.danmaku.problem : ""
                wrapMode: Text.Wrap
                color: M.Material.color(M.Material.Orange)
            }
            Button {
                objectName: "danmakuRetryButton"
                visible: panel.danmaku ? panel.danmaku.canRetry && !panel.danmaku.isLoading : false
                text: Strings.text("Retry")
                focusPolicy: Qt.NoFocus
                onClicked: panel.danmaku.retry()
            }

            OptionSlider {
                objectName: "danmakuOpacitySlider"
                label: Strings.text("DanmakuOpacity")
                from: 0.1; to: 1
                value: panel.danmaku ? panel.danmaku.opacity : 0.8
                onMoved: v => panel.danmaku.opacity = v
            }
            OptionSlider {
                objectName: "danmakuZoomSlider"
                label: Strings.text("DanmakuZoom")
                from: 0.5; to: 3
                value: panel.danmaku ? panel.danmaku.fontScale : 1.2
                onMoved: v => panel.danmaku.fontScale = v
            }
            OptionSlider {
                objectName: "danmakuAreaSlider"
                label: Strings.text("DanmakuArea")
                from: 0.1; to: 1
                value: panel.danmaku ? panel.danmaku.area : 1
                onMoved: v => panel.danmaku.area = v
            }
            OptionSlider {
                objectName: "danmakuSpeedSlider"
                label: Strings.text("DanmakuSpeed")
                from: 0.2; to: 3
                value: panel.danmaku ? panel.danmaku.speed : 1.2
                onMoved: v => panel.danmaku.speed = v
            }
            OptionSlider {
                objectName: "danmakuOutlineSlider"
                label: Strings.text("DanmakuOutlineSize")
                from: 0; to: 4
                value: panel.danmaku ? panel.danmaku.outlineSize : 1
                onMoved: v => panel.danmaku.outlineSize = v
            }
            Label { textFormat: Text.PlainText; text: Strings.text("DanmakuFont") }
            ComboBox {
                id: fontBox
                objectName: "danmakuFontComboBox"
                Layout.fillWidth: true
                model: panel.viewModel ? panel.viewModel.fonts : []
                currentIndex: panel.danmaku ? model.indexOf(panel.danmaku.fontFamily) : -1
                displayText: currentIndex >= 0 ? currentText : (panel.danmaku ? panel.danmaku.fontFamily : "")
                focusPolicy: Qt.NoFocus
                delegate: ItemDelegate {
                    id: fontItem
                    required property var modelData
                    required property int index
                    // The 6.4 linter does not see an outer id inside a delegate; it resolves at run time.
                    readonly property ComboBox box: fontBox // qmllint disable unqualified
                    width: fontItem.box.width
                    text: fontItem.modelData
                    font.family: fontItem.modelData
                    highlighted: fontItem.box.highlightedIndex === fontItem.index
                }
                onActivated: index => { if (panel.danmaku) panel.danmaku.fontFamily = model[index] }
                Component.onCompleted: if (panel.viewModel) panel.viewModel.reloadFontsCommand.execute()
            }
            RowLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: Strings.text("DanmakuBold"); elide: Text.ElideRight }
                Switch {
                    objectName: "danmakuBoldSwitch"
                    checked: panel.danmaku ? panel.danmaku.isBold : true
                    focusPolicy: Qt.NoFocus
                    onToggled: if (panel.danmaku) panel.danmaku.isBold = checked
                }
            }
            Label { textFormat: Text.PlainText; text: Strings.text("EnabledDanmakuMode") }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Button {
                    objectName: "rollingDanmakuButton"
                    text: Strings.text("RollingDanmaku")
                    checkable: true
                    checked: panel.danmaku ? panel.danmaku.isRollingEnabled : true
                    onToggled: if (panel.danmaku) panel.danmaku.isRollingEnabled = checked
                }
                Button {
                    objectName: "topDanmakuButton"
                    text: Strings.text("TopDanmaku")
                    checkable: true
                    checked: panel.danmaku ? panel.danmaku.isTopEnabled : true
                    onToggled: if (panel.danmaku) panel.danmaku.isTopEnabled = checked
                }
                Button {
                    objectName: "bottomDanmakuButton"
                    text: Strings.text("BottomDanmaku")
                    checkable: true
                    checked: panel.danmaku ? panel.danmaku.isBottomEnabled : true
                    onToggled: if (panel.danmaku) panel.danmaku.isBottomEnabled = checked
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: Strings.text("DanmakuDelay"); elide: Text.ElideRight }
                // Tenths of a second; applied at once.
                NumberBox {
                    objectName: "danmakuDelayBox"
                    decimals: 1
                    from: -6000
                    to: 6000
                    value: panel.danmaku ? Math.round(panel.danmaku.delay * 10) : 0
                    onValueModified: if (panel.danmaku) panel.danmaku.delay = value / 10
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: panel.danmaku ? panel.danmaku.isLocalLoaded : false
                Label {
                    textFormat: Text.PlainText
                    objectName: "localDanmakuPath"
                    Layout.fillWidth: true
                    text: panel.danmaku ? panel.danmaku.localPath : ""
                    elide: Text.ElideMiddle
                    opacity: 0.8
                }
                Button {
                    objectName: "detachLocalDanmakuButton"
                    text: Strings.text("DetachLocalDanmaku")
                    flat: true
                    onClicked: panel.danmaku.detachLocalFile()
                }
            }
            Button {
                objectName: "matchDanmakuButton"
                Layout.topMargin: 6
                visible: panel.danmaku ? panel.danmaku.isMatchVisible : false
                text: Strings.text("MatchDanmaku")
                flat: true
                onClicked: {
                    panel.close()
                    panel.danmaku.match()
                }
            }
            Button {
                objectName: "attachLocalDanmakuButton"
                Layout.topMargin: 6
                visible: panel.danmaku ? panel.danmaku.isAddLocalVisible : false
                text: Strings.text("AttachLocalDanmaku")
                flat: true
                onClicked: panel.pickFile()
            }
        }
    }

    // The desktop's chooser where the session has one, over the player's window, else ours;
    // both start in Downloads (the home folder where there is none).
    function pickFile() {
        const window = panel.parent ? panel.parent.Window.window : null
        if (!desktopChooser.openFile(fileDialog.title, FilePickerSupport.downloadsFolder(), ".xml", window)) fileDialog.openAt(FilePickerSupport.downloadsFolder())
    }
    function filePicked(file) {
        if (panel.danmaku) panel.danmaku.attachLocalFile(file)
    }
    DesktopFolderChooser {
        id: desktopChooser
        onChosen: (file) => panel.filePicked(file)
        onFailed: fileDialog.openAt(FilePickerSupport.downloadsFolder())
    }
    // Over the item the panel opens over (the popup's content has no window until it first shows).
    FileChooserDialog {
        id: fileDialog
        objectName: "localDanmakuDialog"
        parent: panel.parent
        title: Strings.text("AttachLocalDanmaku")
        mode: "open"
        nameFilters: ["*.xml"]
        onPicked: (file) => panel.filePicked(file)
    }
}
