import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The side panel of a media-server connector: title, subtitle, and one foldable technical
// description per stream of the item's media source.
Item {
    id: root

    property var viewModel
    property var player

    readonly property var medias: viewModel && viewModel.medias ? viewModel.medias : []

    implicitWidth: 360
    implicitHeight: 640

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroll.availableWidth
            spacing: Theme.spacing

            Label {
                objectName: "panelTitle"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingLarge
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                text: root.viewModel && root.viewModel.title ? root.viewModel.title : ""
                wrapMode: Text.Wrap
                font: Theme.subtitleFont
                color: Theme.textPrimary
            }
            TrimTextBlock {
                objectName: "panelSubtitle"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                text: root.viewModel && root.viewModel.subtitle ? root.viewModel.subtitle : ""
                maxLines: 6
                color: Theme.textSecondary
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing
                Layout.leftMargin: Theme.spacingLarge
                visible: root.medias.length > 0
                text: qsTr("Media information")
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
            }

            Repeater {
                objectName: "mediaRepeater"
                model: root.medias

                delegate: Rectangle {
                    id: expander
                    required property var modelData
                    required property int index
                    property bool isExpanded: index === 0

                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    implicitHeight: column.implicitHeight
                    radius: Theme.cornerRadius
                    color: Theme.surface
                    border.color: Theme.stroke

                    ColumnLayout {
                        id: column
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 0

                        AbstractButton {
                            id: header
                            Layout.fillWidth: true
                            padding: Theme.spacing + Theme.spacingSmall
                            hoverEnabled: true
                            onClicked: expander.isExpanded = !expander.isExpanded
                            background: Rectangle {
                                radius: Theme.cornerRadius
                                color: header.hovered ? Theme.surfaceHover : "transparent"
                            }
                            contentItem: RowLayout {
                                spacing: Theme.spacing
                                Label {
                                    Layout.preferredWidth: implicitWidth
                                    Layout.preferredHeight: 22
                                    leftPadding: Theme.spacing * 0.75
                                    rightPadding: Theme.spacing * 0.75
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: expander.modelData.typeName
                                    font: Theme.captionFont
                                    color: Theme.textPrimary
                                    background: Rectangle {
                                        radius: Theme.cornerRadiusSmall
                                        color: expander.modelData.typeSymbol === "video" ? Qt.rgba(0.31, 0.64, 0.97, 0.22)
                                             : expander.modelData.typeSymbol === "audio" ? Qt.rgba(0.42, 0.80, 0.37, 0.22)
                                             : expander.modelData.typeSymbol === "subtitles" ? Qt.rgba(0.99, 0.88, 0.0, 0.18)
                                             : Qt.rgba(1, 1, 1, 0.08)
                                    }
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: expander.modelData.title
                                    elide: Text.ElideRight
                                    font: Theme.bodyFont
                                    color: Theme.textPrimary
                                }
                                KitIcon {
                                    name: expander.isExpanded ? "ChevronUp" : "ChevronDown"
                                    size: 14
                                    color: Theme.textSecondary
                                }
                            }
                        }

                        GridLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.spacingLarge
                            Layout.rightMargin: Theme.spacingLarge
                            Layout.bottomMargin: Theme.spacing + Theme.spacingSmall
                            visible: expander.isExpanded
                            columns: 2
                            columnSpacing: Theme.spacingLarge
                            rowSpacing: Theme.spacingSmall

                            Repeater {
                                model: expander.modelData.rows
                                delegate: Label {
                                    required property var modelData
                                    required property int index
                                    Layout.row: index
                                    Layout.column: 0
                                    text: modelData.name
                                    font: Theme.captionFont
                                    color: Theme.textSecondary
                                }
                            }
                            Repeater {
                                model: expander.modelData.rows
                                delegate: Label {
                                    required property var modelData
                                    required property int index
                                    Layout.row: index
                                    Layout.column: 1
                                    Layout.fillWidth: true
                                    text: modelData.value
                                    wrapMode: Text.WrapAnywhere
                                    font: Theme.captionFont
                                    color: Theme.textPrimary
                                }
                            }
                        }
                    }
                }
            }

            Item { Layout.preferredHeight: Theme.spacingLarge }
        }
    }
}
