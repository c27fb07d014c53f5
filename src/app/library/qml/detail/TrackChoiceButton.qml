import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// A choice of the source and track selector: the chosen entry's name and second line, and a list of
// every entry that opens below it. Picking an entry runs its command (the page makes the choice) and
// closes the list. With `fixed` it only shows the entry and opens nothing. A line cut at the button's
// width shows whole in its tool tip; the list's entries wrap to two lines, and one cut there too
// shows whole in its own.
AbstractButton {
    id: root

    property var entries: null
    property var selected: null
    property bool fixed: false
    property string kindName
    readonly property alias popup: choices

    // An entry's name and second line, whole.
    function wholeText(entry) {
        if (!entry) return ""
        const name = entry.name ? entry.name : ""
        return entry.subtitle ? name + "\n" + entry.subtitle : name
    }

    // Hovered also when fixed, for the tool tip of a cut line.
    hoverEnabled: true
    focusPolicy: fixed ? Qt.NoFocus : Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    implicitHeight: Math.max(Theme.controlHeight + Theme.spacing, lines.implicitHeight + 2 * Theme.spacing)
    implicitWidth: 240
    Accessible.name: kindName + ": " + (selected && selected.name ? selected.name : "")
    onClicked: if (!fixed) choices.open()
    // Set by the lines of the button (ids inside the content item are not allowed).
    property bool nameCut: false
    property bool subtitleCut: false
    ToolTip.visible: (nameCut || subtitleCut) && (hovered || visualFocus) && !choices.visible
    ToolTip.delay: 500
    ToolTip.text: wholeText(selected)

    background: Rectangle {
        radius: Theme.cornerRadius
        color: root.fixed ? "transparent" : (root.hovered || root.down ? Theme.surfaceHover : Theme.surfaceRaised)
        border.width: root.visualFocus ? Theme.focusWidth : 1
        border.color: root.visualFocus ? Theme.accentInk : Theme.stroke
    }
    contentItem: Item {
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingLarge - root.leftPadding
            anchors.rightMargin: Theme.spacing - root.rightPadding
            spacing: Theme.spacing
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 0
                Label {
                    textFormat: Text.PlainText
                    objectName: "choiceName"
                    Layout.fillWidth: true
                    text: root.selected && root.selected.name ? root.selected.name : ""
                    font: Theme.bodyStrongFont
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    onTruncatedChanged: root.nameCut = truncated
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "choiceSubtitle"
                    Layout.fillWidth: true
                    text: root.selected && root.selected.subtitle ? root.selected.subtitle : ""
                    visible: text !== ""
                    font: Theme.captionFont
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    onTruncatedChanged: root.subtitleCut = truncated
                }
            }
            KitIcon {
                Layout.alignment: Qt.AlignVCenter
                visible: !root.fixed
                name: "ChevronDown"
                size: 14
                color: Theme.textSecondary
            }
        }
    }
    // The two lines, measured for the button's height.
    ColumnLayout {
        id: lines
        visible: false
        spacing: 0
        Label { textFormat: Text.PlainText; text: "Ag"; font: Theme.bodyStrongFont }
        Label { textFormat: Text.PlainText; text: "Ag"; font: Theme.captionFont }
    }

    Popup {
        id: choices
        objectName: "choiceList"
        // Takes the keyboard while open: Escape closes it, and reaches nothing behind it.
        focus: true
        y: root.height + Theme.spacingSmall
        width: Math.max(root.width, 240)
        margins: Theme.spacing
        padding: Theme.spacingSmall
        implicitHeight: Math.min(list.contentHeight + 2 * padding, 360)

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: root.entries
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                objectName: "choiceEntry"
                width: ListView.view.width
                hoverEnabled: true
                highlighted: modelData !== null && modelData.isSelected
                onClicked: {
                    if (modelData && modelData.activeCommand) modelData.activeCommand.execute()
                    choices.close() // qmllint disable unqualified
                }
                property bool nameCut: false
                property bool subtitleCut: false
                ToolTip.visible: (nameCut || subtitleCut) && hovered
                ToolTip.delay: 500
                ToolTip.text: root.wholeText(modelData) // qmllint disable unqualified
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        textFormat: Text.PlainText
                        objectName: "choiceEntryName"
                        Layout.fillWidth: true
                        text: entry.modelData && entry.modelData.name ? entry.modelData.name : ""
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        onTruncatedChanged: entry.nameCut = truncated
                    }
                    Label {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: entry.modelData && entry.modelData.subtitle ? entry.modelData.subtitle : ""
                        visible: text !== ""
                        font: Theme.captionFont
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        onTruncatedChanged: entry.subtitleCut = truncated
                    }
                }
            }
        }
    }
}
