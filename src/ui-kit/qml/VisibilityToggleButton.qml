import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls

// The fold button of a side column. It shows itself while the pointer is over its strip, and stays
// visible while the column is hidden when `alwaysShowWhenCollapsed` is on (and it is enabled).
// A click flips `isHide`, then raises `toggled`.
LayoutItem {
    id: root

    enum Direction { LeftToRightVisible = 0, RightToLeftVisible = 1 }

    property int direction: VisibilityToggleButton.LeftToRightVisible
    property bool isHide: false
    property bool alwaysShowWhenCollapsed: false
    property string hideTip
    property string showTip
    property real radius: Theme.cornerRadiusSmall

    readonly property string tip: isHide ? hideTip : showTip
    readonly property string icon: KitLayout.toggleChevron(isHide, direction)
    readonly property bool buttonShown: hover.hovered || button.activeFocus
                                        || (alwaysShowWhenCollapsed && isHide && enabled)

    signal toggled()

    implicitWidth: 16
    implicitHeight: 48

    // The strip gives way to the hidden column's edge: a parent that has `edgeMargins` (ColumnSplitter
    // does) takes them. Any item may hold the button, hence the untyped handle on the parent.
    QtObject {
        id: d
        property var host: root.parent
    }
    function applyParentMargin() {
        const p = d.host
        if (!p || p.edgeMargins === undefined) return
        p.edgeMargins = KitLayout.toggleParentMargin(isHide, direction)
    }
    onIsHideChanged: applyParentMargin()
    onDirectionChanged: applyParentMargin()
    onControlLoaded: applyParentMargin()

    HoverHandler { id: hover }

    Button {
        id: button
        objectName: "toggleButton"
        anchors.centerIn: parent
        width: root.width
        height: root.height
        padding: 0
        flat: true
        opacity: root.buttonShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
        Accessible.name: root.tip
        ToolTip.visible: hovered && root.tip.length > 0
        ToolTip.text: root.tip
        ToolTip.delay: 400
        background: Rectangle {
            radius: root.radius
            color: button.hovered ? Theme.surfaceHover : Theme.surfaceRaised
            border.color: button.visualFocus ? Theme.accent : Theme.stroke
        }
        contentItem: KitIcon { name: root.icon; size: 12; color: Theme.textSecondary }
        onClicked: {
            root.isHide = !root.isHide
            root.toggled()
        }
    }
}
