import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The cast and crew in a row of small person cards (picture, name and role); the row exists only while
// the page is not loading.
MediaProductControlBase {
    id: root

    readonly property bool loading: viewModel !== null && viewModel !== undefined && viewModel.isLoading

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        DetailSectionTitle {
            Layout.fillWidth: true
            text: Strings.text("CastCrew")
        }
        Loader {
            objectName: "peopleContainer"
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            active: !root.loading
            sourceComponent: DetailRow {
                objectName: "peopleRow"
                cardWidth: 140
                cardHeight: 200
                model: root.viewModel ? root.viewModel.people : null // qmllint disable unqualified
                delegate: Item {
                    id: cell
                    required property var item
                    y: KitLayout.cardLift
                    width: 140
                    height: 200
                    MediaAvatar {
                        anchors.fill: parent
                        item: cell.item
                    }
                }
            }
        }
    }
}
