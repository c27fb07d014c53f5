import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Files

// The path bar of a files page: one button per segment, root first, separated by chevrons. The last
// segment is the current place. Scrolls sideways when the path is longer than the bar and keeps the
// current place in view.
Item {
    id: root

    property var segments: []
    signal segmentClicked(string data)

    implicitHeight: Theme.controlHeight + Theme.spacingSmall

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
        onWidthChanged: contentX = Math.max(0, contentWidth - width)

        Row {
            id: row
            height: parent.height
            spacing: 0
            Repeater {
                model: root.segments
                delegate: Row {
                    id: segment
                    required property PathSegmentItemViewModel modelData
                    required property int index
                    // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property bool isLast: index === root.segments.length - 1 // qmllint disable unqualified
                    readonly property FilesPathBar bar: root // qmllint disable unqualified
                    height: row.height // qmllint disable unqualified
                    KitIcon {
                        visible: segment.index > 0
                        name: "ChevronRight"
                        size: 14
                        color: Theme.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AbstractButton {
                        id: segmentButton
                        objectName: "segment" + segment.index
                        height: Theme.controlHeight
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: Theme.spacing
                        rightPadding: Theme.spacing
                        hoverEnabled: true
                        focusPolicy: Qt.StrongFocus
                        enabled: segment.bar.enabled
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: segment.bar.segmentClicked(segment.modelData.data)
                        contentItem: Label {
                            textFormat: Text.PlainText
                            text: segment.modelData.name.length > 0 ? segment.modelData.name : segment.modelData.data
                            font: segment.isLast ? Theme.bodyStrongFont : Theme.bodyFont
                            color: !segment.bar.enabled ? Theme.textDisabled
                                                 : (segment.isLast ? Theme.textPrimary : Theme.textSecondary)
                            elide: Text.ElideMiddle
                            width: Math.min(implicitWidth, 280)
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: Theme.cornerRadiusSmall
                            color: segmentButton.down ? Theme.surfaceRaised
                                                      : (segmentButton.hovered ? Theme.surfaceHover : "transparent")
                            border.width: segmentButton.visualFocus ? Theme.focusWidth : 0
                            border.color: Theme.accentInk
                        }
                    }
                }
            }
        }
    }
}
