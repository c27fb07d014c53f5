import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library

// One sort condition in a filter button's list: a card checked while the condition is active, its
// name, and on the active one an arrow for its direction. A click activates it (reverses it when
// active) and tells the list to close.
AppToggleCard {
    id: root

    property FilterConditionViewModel condition: null
    signal picked()

    checked: condition !== null && condition.isActivated
    enabled: condition !== null && condition.activateCommand.canExecute
    padding: Theme.spacing
    Accessible.name: condition ? condition.name : ""
    onClicked: {
        if (condition) condition.activateCommand.execute()
        picked()
    }

    contentItem: RowLayout {
        spacing: Theme.spacing

        Label {
            textFormat: Text.PlainText
            objectName: "filterName"
            Layout.fillWidth: true
            text: root.condition ? root.condition.name : ""
            font: Theme.bodyFont
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        Item {
            objectName: "direction"
            implicitWidth: 16
            implicitHeight: 16
            visible: root.condition !== null && root.condition.isActivated

            KitIcon {
                objectName: "descending"
                anchors.centerIn: parent
                name: "ChevronDown"
                color: Theme.accentInk
                visible: root.condition !== null && !root.condition.isAscending
            }
            KitIcon {
                objectName: "ascending"
                anchors.centerIn: parent
                name: "ChevronUp"
                color: Theme.accentInk
                visible: root.condition !== null && root.condition.isAscending
            }
        }
    }
}
