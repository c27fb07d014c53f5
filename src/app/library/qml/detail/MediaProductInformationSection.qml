import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The technical facts of the chosen source, one card per stream, behind a heading that opens and
// closes the row.
MediaProductControlBase {
    id: root

    readonly property var selection: viewModel ? viewModel.sources : null
    readonly property bool expanded: viewModel !== null && viewModel !== undefined && viewModel.isMediaInformationExpanded

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        AbstractButton {
            id: header
            objectName: "informationHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + Theme.spacing
            hoverEnabled: true
            Accessible.name: Strings.text("MediaInformation")
            onClicked: if (root.viewModel) root.viewModel.isMediaInformationExpanded = !root.expanded
            RowLayout {
                id: headerRow
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: Theme.spacing
                DetailSectionTitle {
                    text: Strings.text("MediaInformation")
                    color: header.hovered ? Theme.accentInk : Theme.textPrimary
                }
                KitIcon {
                    objectName: "expandIcon"
                    name: root.expanded ? "ChevronUp" : "ChevronDown"
                    size: 16
                    color: Theme.textSecondary
                }
                Item { Layout.fillWidth: true }
            }
        }
        DetailRow {
            id: row
            objectName: "mediaRow"
            Layout.fillWidth: true
            visible: root.expanded
            shown: root.expanded
            cardWidth: 260
            cardHeight: 300
            model: root.selection ? root.selection.medias : null
            delegate: MediaInformationCard {
                required property var modelData
                item: modelData
                y: KitLayout.cardLift
                width: 260
                height: Math.min(implicitHeight, 300)
            }
        }
    }
}
