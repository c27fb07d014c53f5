import QtQuick
import RarezoRurozo.Kit
import QtQuick.Layouts

// A foldable group of settings: the top line looks like a card (its children are the top line's
// control); opening it reveals the item cards, made from `itemsSource` with `itemTemplate` when a
// source is set, else the `items` given directly.
LayoutItem {
    id: root

    property string header
    property string description
    property string headerIcon
    property bool isExpanded: false
    property var itemsSource: null
    property Component itemTemplate: null
    property alias items: itemsColumn.data
    property Component itemsHeader: null
    property Component itemsFooter: null
    default property alias content: headerCard.content

    signal expanded()
    signal collapsed()

    onIsExpandedChanged: isExpanded ? expanded() : collapsed()

    implicitWidth: 480
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        SettingsCard {
            id: headerCard
            objectName: "expanderHeader"
            header: root.header
            description: root.description
            headerIcon: root.headerIcon
            isClickEnabled: true
            actionIcon: root.isExpanded ? "ChevronUp" : "ChevronDown"
            Accessible.role: Accessible.Button
            onClicked: root.isExpanded = !root.isExpanded
            Layout.fillWidth: true
        }

        Rectangle {
            id: itemsArea
            objectName: "expanderItems"
            visible: root.isExpanded
            color: Qt.darker(Theme.surface, Theme.dark ? 1.15 : 1.02)
            border.color: Theme.stroke
            radius: Theme.cornerRadius
            implicitHeight: itemsLayout.implicitHeight
            Layout.fillWidth: true
            Layout.topMargin: -Theme.cornerRadius / 2

            ColumnLayout {
                id: itemsLayout
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 1

                Loader { sourceComponent: root.itemsHeader; active: root.itemsHeader !== null; Layout.fillWidth: true }
                ColumnLayout {
                    id: itemsColumn
                    visible: root.itemsSource === null
                    spacing: 1
                    Layout.fillWidth: true
                }
                Repeater {
                    model: root.itemsSource
                    delegate: root.itemTemplate
                }
                Loader { sourceComponent: root.itemsFooter; active: root.itemsFooter !== null; Layout.fillWidth: true }
            }
        }
    }
}
