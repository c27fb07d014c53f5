import QtQuick
import RarezoRurozo.Kit

// The strip between a side column and the content: drag it to set `columnWidth` (kept between
// `minColumnWidth` and `maxColumnWidth`), or fold the column with its button. The page binds
// `columnWidth` to its column's width and `isHide` to whether the column is shown.
LayoutItem {
    id: root

    property bool isHide: false
    property real columnWidth: 0
    property real minColumnWidth: 220
    property real maxColumnWidth: 300
    property bool isHideButtonEnabled: true
    property bool isInvertDirection: false
    property string hideTip: KitStrings.get("Show")
    property string showTip: KitStrings.get("Hide")
    property bool alwaysShowButtonWhenCollapsed: false
    // Set by the fold button: left, top, right, bottom.
    property var edgeMargins: [0, 0, 0, 0]

    implicitWidth: 12
    implicitHeight: 200

    Component.onCompleted: if (columnWidth > 0) columnWidth = KitLayout.clampColumnWidth(columnWidth, minColumnWidth, maxColumnWidth)

    // Shown while the column is hidden: a thin edge.
    Rectangle {
        objectName: "hiddenEdge"
        visible: root.isHide
        width: 1
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.stroke
    }

    // Shown while the column is shown: the border line and the drag area.
    Rectangle {
        objectName: "border"
        visible: !root.isHide
        width: sizer.containsMouse || sizer.pressed ? 3 : 1
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        color: sizer.containsMouse || sizer.pressed ? Theme.accent : Theme.stroke
    }

    MouseArea {
        id: sizer
        objectName: "sizer"
        visible: !root.isHide
        anchors.fill: parent
        anchors.leftMargin: root.edgeMargins[0]
        anchors.rightMargin: root.edgeMargins[2]
        hoverEnabled: true
        cursorShape: Qt.SizeHorCursor
        property real startX: 0
        property real startWidth: 0
        onPressed: (mouse) => {
            startX = mapToItem(null, mouse.x, 0).x
            startWidth = root.columnWidth
        }
        onPositionChanged: (mouse) => {
            if (!pressed) return
            const dx = mapToItem(null, mouse.x, 0).x - startX
            root.columnWidth = KitLayout.clampColumnWidth(startWidth + (root.isInvertDirection ? -dx : dx),
                                                          root.minColumnWidth, root.maxColumnWidth)
        }
    }

    Binding {
        target: toggle
        property: "isHide"
        value: root.isHide
    }

    VisibilityToggleButton {
        id: toggle
        objectName: "foldButton"
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: root.isInvertDirection ? -16 : 0
        width: 16
        height: 48
        visible: root.enabled
        enabled: root.isHideButtonEnabled
        onToggled: root.isHide = toggle.isHide
        alwaysShowWhenCollapsed: root.alwaysShowButtonWhenCollapsed
        hideTip: root.hideTip
        showTip: root.showTip
        direction: root.isInvertDirection ? VisibilityToggleButton.RightToLeftVisible
                                          : VisibilityToggleButton.LeftToRightVisible
    }
}
