import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// The item's outside links, one button each, wrapping to the next line.
MediaProductControlBase {
    id: root

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        DetailSectionTitle {
            Layout.fillWidth: true
            text: Strings.text("Link")
        }
        Flow {
            objectName: "links"
            Layout.fillWidth: true
            spacing: Theme.spacing
            Repeater {
                model: root.viewModel ? root.viewModel.links : null
                delegate: ChoiceButton {
                    required property var item
                    objectName: "linkButton"
                    text: item && item.name ? item.name : ""
                    width: Math.min(implicitWidth, column.width) // qmllint disable unqualified
                    onClicked: if (item) item.activateCommand.execute()
                }
            }
        }
    }
}
