import QtQuick
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The source and track selector below the header, when the header has no room for its own.
MediaProductControlBase {
    id: root

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacing

        DetailSectionTitle {
            Layout.fillWidth: true
            text: Strings.text("SourceAndTrack")
        }
        Item {
            id: container
            Layout.fillWidth: true
            implicitHeight: selector.implicitHeight

            MediaSourceTrackSelector {
                id: selector
                objectName: "sectionSelector"
                width: container.width
                enableAdaptiveLayout: true
                parentWidth: container.width
                itemHeight: root.viewModel && root.viewModel.playerButtonHeight > 0 ? root.viewModel.playerButtonHeight
                                                                                     : Theme.controlHeight + Theme.spacingLarge
            }
        }
    }
}
