import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// One row of a settings screen: header, optional description and header icon on the left, the
// setting's control (the card's children) on the right, or below the text when the card is narrow
// or `contentAlignment` says so. A clickable card shows a chevron, takes focus and activates with
// Enter or Space.
AbstractButton {
    id: root

    enum ContentAlignment { Right = 0, Left = 1, Vertical = 2 }

    property string header
    property string description
    property string headerIcon
    property string actionIcon: "ChevronRight"
    property string actionIconToolTip
    property bool isClickEnabled: false
    property bool isActionIconVisible: true
    property int contentAlignment: SettingsCard.Right
    default property alias content: contentSlot.data

    readonly property string arrangement: KitLayout.settingsCardArrangement(contentAlignment, width)
    readonly property bool hasContent: contentSlot.children.length > 0
    readonly property bool contentBelow: arrangement === "RightWrapped" || arrangement === "RightWrappedNoIcon"
                                         || arrangement === "Vertical"
    readonly property bool contentSpacing: KitLayout.settingsCardContentSpacing(
                                               arrangement, hasContent, header.length > 0 || description.length > 0)

    hoverEnabled: isClickEnabled
    focusPolicy: isClickEnabled ? Qt.StrongFocus : Qt.NoFocus
    activeFocusOnTab: isClickEnabled
    enabled: true
    padding: Theme.spacingLarge
    topPadding: Theme.spacing + Theme.spacingSmall
    bottomPadding: Theme.spacing + Theme.spacingSmall
    implicitWidth: 480
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    Accessible.role: isClickEnabled ? Accessible.Button : Accessible.Grouping
    Accessible.name: header

    Keys.onSpacePressed: (event) => { if (!isClickEnabled) event.accepted = false; else clicked() }
    Keys.onReturnPressed: (event) => { if (!isClickEnabled) event.accepted = false; else clicked() }
    Keys.onEnterPressed: (event) => { if (!isClickEnabled) event.accepted = false; else clicked() }

    // A plain card never reacts to the pointer.
    MouseArea {
        anchors.fill: parent
        enabled: !root.isClickEnabled
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    background: Rectangle {
        radius: Theme.cornerRadius
        color: !root.enabled ? Theme.surface
             : root.isClickEnabled && root.pressed ? Theme.surface
             : root.isClickEnabled && root.hovered ? Theme.surfaceHover
             : Theme.surface
        border.width: root.visualFocus ? Theme.focusWidth : 1
        border.color: root.visualFocus ? Theme.accentInk : Theme.stroke
        opacity: root.enabled ? 1 : 0.6
    }

    // The content lives in one slot that moves beside or below the text.
    Item {
        id: contentSlot
        parent: root.contentBelow ? belowHolder : rightHolder
        anchors.fill: parent
    }

    // The body holds the two places of the content slot, so it is made with the card: a plain child
    // given to `contentItem` (ids inside that deferred property would make it so anyway).
    contentItem: body

    ColumnLayout {
        id: body
        spacing: root.contentSpacing ? Theme.spacing : 0

        RowLayout {
            spacing: Theme.spacingLarge
            Layout.fillWidth: true

            KitIcon {
                objectName: "headerIcon"
                name: root.headerIcon
                size: 20
                visible: root.headerIcon.length > 0 && root.arrangement !== "RightWrappedNoIcon"
                color: Theme.textPrimary
                Layout.alignment: Qt.AlignVCenter
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Label {
                    textFormat: Text.PlainText
                    objectName: "header"
                    text: root.header
                    visible: root.header.length > 0
                    font: Theme.bodyFont
                    color: root.enabled ? Theme.textPrimary : Theme.textDisabled
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "description"
                    text: root.description
                    visible: root.description.length > 0
                    font: Theme.captionFont
                    color: root.enabled ? Theme.textSecondary : Theme.textDisabled
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            Item {
                id: rightHolder
                visible: root.hasContent && !root.contentBelow
                implicitWidth: contentSlot.childrenRect.width
                implicitHeight: contentSlot.childrenRect.height
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            }

            KitIcon {
                objectName: "actionIcon"
                name: root.actionIcon
                size: 16
                color: Theme.textSecondary
                visible: root.isClickEnabled && root.isActionIconVisible
                Layout.alignment: Qt.AlignVCenter
                HoverHandler { id: actionHover }
                ToolTip.visible: actionHover.hovered && root.actionIconToolTip.length > 0
                ToolTip.text: root.actionIconToolTip
            }
        }

        Item {
            id: belowHolder
            visible: root.hasContent && root.contentBelow
            implicitHeight: contentSlot.childrenRect.height
            Layout.fillWidth: true
        }
    }
}
