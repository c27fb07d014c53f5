import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The overlay's widget of a player connector: the cover, title and subtitle of what plays. With
// `opensPanel` it is a button that asks the connector for the side panel, and while the connector
// reloads its item a shimmer stands in for it.
Item {
    id: root

    property var viewModel
    property var player
    property bool hasCover: false
    property bool opensPanel: false
    // Lines the subtitle may take; the file sources show one line.
    property int subtitleLines: 2

    readonly property bool isLoading: opensPanel && !!viewModel && viewModel.isLoading
    readonly property string coverSource: hasCover && viewModel && viewModel.cover ? viewModel.cover : ""
    readonly property string titleText: viewModel && viewModel.title ? viewModel.title : ""
    readonly property string subtitleText: viewModel && viewModel.subtitle ? viewModel.subtitle : ""
    readonly property int coverHeight: 54

    implicitWidth: 380
    implicitHeight: buttonLoader.item ? (buttonLoader.item as Item).implicitHeight : coverHeight + 2 * Theme.spacing

    Shimmer {
        objectName: "widgetShimmer"
        anchors.fill: parent
        visible: root.isLoading
        isActive: visible
    }

    Loader {
        id: buttonLoader
        anchors.fill: parent
        active: !root.isLoading
        sourceComponent: AbstractButton {
            id: button
            objectName: "widgetButton"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property ConnectorPlayerWidget widget: root // qmllint disable unqualified
            enabled: button.widget.opensPanel
            hoverEnabled: button.widget.opensPanel
            focusPolicy: button.widget.opensPanel ? Qt.StrongFocus : Qt.NoFocus
            padding: Theme.spacing
            onClicked: if (button.widget.viewModel) button.widget.viewModel.openPanelCommand.execute()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            background: Rectangle {
                radius: Theme.cornerRadius
                color: button.pressed ? Qt.rgba(1, 1, 1, 0.16) : button.hovered ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.35)
                border.width: button.visualFocus ? Theme.focusWidth : 0
                border.color: Theme.accent
                Behavior on color { ColorAnimation { duration: 120 } }
            }

            contentItem: RowLayout {
                spacing: Theme.spacing + Theme.spacingSmall

                BasicCoverImage {
                    objectName: "widgetCover"
                    visible: button.widget.coverSource !== ""
                    source: button.widget.coverSource
                    Layout.preferredHeight: button.widget.coverHeight
                    Layout.preferredWidth: Math.round(button.widget.coverHeight * Theme.backdropRatio)
                    radius: Theme.cornerRadiusSmall
                    decodeWidth: 192
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2

                    Label {
                        textFormat: Text.PlainText
                        objectName: "widgetTitle"
                        Layout.fillWidth: true
                        text: button.widget.titleText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.bodyStrongFont
                        color: Theme.textPrimary
                    }
                    TrimTextBlock {
                        objectName: "widgetSubtitle"
                        Layout.fillWidth: true
                        visible: button.widget.subtitleText !== ""
                        text: button.widget.subtitleText
                        maxLines: button.widget.subtitleLines
                        font: Theme.captionFont
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }
}
