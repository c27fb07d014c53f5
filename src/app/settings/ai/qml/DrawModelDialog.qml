import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Settings.AI

// A custom image model: name, identifier and the image sizes it draws. A size is added from the
// width and height boxes; a right click or the remove button takes it out again.
AppDialog {
    id: root
    objectName: "drawModelDialog"

    property DrawModelDialogViewModel viewModel: null
    signal confirmed(DrawModelDialogViewModel viewModel)

    function openWith(dialogModel) {
        viewModel = dialogModel as DrawModelDialogViewModel
        nameBox.text = viewModel.name
        idBox.text = viewModel.id
        widthBox.text = "0"
        heightBox.text = "0"
        open()
    }
    // A box is read in the user's locale; an empty box and text that is no number (letters, an
    // exponent as in "1e9") are NaN.
    function boxValue(box) {
        const text = box.text.trim()
        if (!/^\+?[0-9][0-9.,\u00a0\u202f' ]*$/.test(text)) return NaN
        try {
            return Number.fromLocaleString(Qt.locale(), text)
        } catch (e) {
            return NaN
        }
    }
    // The size a box gives the view model: text that is no number is no size (0), which turns the
    // button to add one off; an empty box is NaN.
    function sizeOf(box) {
        const value = boxValue(box)
        return isNaN(value) && box.text.trim().length > 0 ? 0 : value
    }
    function submit() {
        viewModel.name = nameBox.text
        viewModel.id = idBox.text
        if (viewModel.accept()) {
            close()
            confirmed(viewModel)
        }
    }
    function addSize() {
        viewModel.addSize()
        widthBox.text = "0"
        heightBox.text = "0"
    }

    title: viewModel ? viewModel.title : ""
    implicitWidth: 480
    initialFocus: nameBox
    // Its own surface, whatever the controls' style.
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.cornerRadius
        border.color: Theme.stroke
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacing
        Label { textFormat: Text.PlainText; text: Strings.text("AIModelName"); color: Theme.textSecondary; font: Theme.captionFont }
        TextField { id: nameBox; objectName: "nameBox"; Layout.fillWidth: true }
        Label { textFormat: Text.PlainText; text: Strings.text("AIModelId"); color: Theme.textSecondary; font: Theme.captionFont }
        TextField {
            id: idBox
            objectName: "idBox"
            enabled: !root.viewModel || root.viewModel.isIdEditable
            Layout.fillWidth: true
        }
        Label { textFormat: Text.PlainText; text: Strings.text("AIImageSizes"); color: Theme.textSecondary; font: Theme.captionFont }
        Label {
            textFormat: Text.PlainText
            objectName: "noSizes"
            visible: !root.viewModel || root.viewModel.isSizeListEmpty
            text: Strings.text("AINoSizes")
            color: Theme.textSecondary
        }
        Flow {
            objectName: "sizeList"
            visible: !!root.viewModel && !root.viewModel.isSizeListEmpty
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: root.viewModel ? root.viewModel.sizes : []
                delegate: Button {
                    id: sizeChip
                    required property var modelData
                    required property int index
                    // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property DrawModelDialog dialog: root // qmllint disable unqualified
                    text: sizeChip.modelData.width + " × " + sizeChip.modelData.height + "  ✕"
                    flat: true
                    onClicked: sizeChip.dialog.viewModel.removeSize(sizeChip.index)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing
            TextField {
                id: widthBox
                objectName: "widthBox"
                placeholderText: Strings.text("AIWidth")
                // Shown as typed: text that is no number is marked and said, never read in part.
                readonly property bool refused: text.trim().length > 0 && isNaN(root.boxValue(widthBox))
                color: refused ? Theme.error : palette.text
                ToolTip.visible: refused && activeFocus
                ToolTip.text: Strings.text("EnterANumber")
                Layout.fillWidth: true
                onTextChanged: if (root.viewModel) root.viewModel.setWidth(root.sizeOf(widthBox))
            }
            Label { textFormat: Text.PlainText; text: "×"; color: Theme.textSecondary }
            TextField {
                id: heightBox
                objectName: "heightBox"
                placeholderText: Strings.text("AIHeight")
                // Shown as typed: text that is no number is marked and said, never read in part.
                readonly property bool refused: text.trim().length > 0 && isNaN(root.boxValue(heightBox))
                color: refused ? Theme.error : palette.text
                ToolTip.visible: refused && activeFocus
                ToolTip.text: Strings.text("EnterANumber")
                Layout.fillWidth: true
                onTextChanged: if (root.viewModel) root.viewModel.setHeight(root.sizeOf(heightBox))
            }
            Button {
                objectName: "addSizeButton"
                text: Strings.text("AIAddSize")
                enabled: !!root.viewModel && root.viewModel.canAddSize
                onClicked: root.addSize()
            }
        }
        // Why Confirm was refused.
        Label {
            textFormat: Text.PlainText
            objectName: "failureText"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.viewModel ? root.viewModel.failureText : ""
            color: Theme.error
            font: Theme.captionFont
            wrapMode: Text.Wrap
        }
    }

    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        Button {
            objectName: "confirmButton"
            text: Strings.text("Confirm")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: root.submit()
        }
        Button {
            text: Strings.text("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
