import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// A list of model cards, with a text in place of an empty list. An editable section (the user's
// own models) also offers the button that adds one.
ColumnLayout {
    id: root

    property var models: []
    property bool editable: false
    property string emptyText: Strings.text("AINoModels")
    signal addRequested()
    signal editRequested(AIModelItemViewModel model)

    spacing: Theme.spacingSmall

    Label {
        textFormat: Text.PlainText
        objectName: "emptyModels"
        visible: root.models.length === 0
        text: root.emptyText
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Repeater {
        model: root.models
        delegate: ModelCard {
            id: card
            required property AIModelItemViewModel modelData
            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property ModelSection section: root // qmllint disable unqualified
            entry: modelData
            editable: card.section.editable
            Layout.fillWidth: true
            onEditRequested: (entry) => card.section.editRequested(entry)
        }
    }
    Button {
        objectName: "addModelButton"
        visible: root.editable
        text: Strings.text("AIAddModel")
        onClicked: root.addRequested()
    }
}
