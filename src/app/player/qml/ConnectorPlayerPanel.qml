import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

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
                textFormat: Text.PlainText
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
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing
                Layout.leftMargin: Theme.spacingLarge
                visible: root.medias.length > 0
                text: Strings.text("MediaInformation")
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
            }

            Repeater {
                objectName: "mediaRepeater"
                model: root.medias

                delegate: MediaInformationExpander {
                    required property var modelData
                    required property int index
                    objectName: "mediaExpander"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    item: modelData
                    expanded: index === 0
                }
            }

            Item { Layout.preferredHeight: Theme.spacingLarge }
        }
    }
}
