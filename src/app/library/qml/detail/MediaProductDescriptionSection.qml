import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The item's full description under a heading.
MediaProductControlBase {
    id: root

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        DetailSectionTitle {
            Layout.fillWidth: true
            text: Strings.text("Description")
        }
        TrimTextBlock {
            objectName: "descriptionText"
            Layout.fillWidth: true
            text: root.viewModel && root.viewModel.description ? root.viewModel.description : ""
            maxLines: 12
            color: Theme.textSecondary
            lineHeight: 1.2
        }
    }
}
