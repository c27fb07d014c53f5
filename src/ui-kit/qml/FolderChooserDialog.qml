import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import RarezoRurozo.Kit

// Our folder chooser, for desktops without one of their own: the folder's path, to type or paste
// into (Enter goes there), its subfolders by their names as they are (a click selects, a double
// click goes in), Up, and Open, which takes the selected subfolder or else the folder the path
// names, an empty one too. By keyboard: Tab goes through Up, the path, the list (the arrows select,
// Enter goes in) and the buttons, each showing its focus. Ends in picked(url) or rejected().
AppDialog {
    id: root
    objectName: "folderChooser"

    property url folder
    property int selectedIndex: -1
    // The folder the path names; empty while it names none.
    readonly property url typed: FilePickerSupport.typedFolder(pathField.text)
    // What Open takes.
    readonly property url chosen: selectedIndex >= 0 && selectedIndex < folders.count
                                  ? folders.get(selectedIndex, "fileUrl") : typed
    signal picked(url folder)

    title: KitStrings.get("PickFolder")
    width: Math.min(560, parent ? parent.width - 2 * Theme.spacingLarge : 560)
    height: Math.min(480, parent ? parent.height - 2 * Theme.spacingLarge : 480)
    padding: Theme.spacingLarge

    function openAt(start) {
        show(start)
        open()
        pathField.forceActiveFocus()
    }
    function show(folder) {
        root.folder = folder
        root.selectedIndex = -1
        pathField.text = FilePickerSupport.pathOf(folder)
    }
    // Enter in the path: goes to the folder it names.
    function goToTyped() {
        const named = FilePickerSupport.typedFolder(pathField.text)
        if (String(named) !== "") show(named)
    }

    // The content, not the contentItem: that is deferred, and ids inside it are not allowed.
    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        RowLayout {
            spacing: Theme.spacingSmall
            Layout.fillWidth: true
            ThemeButton {
                objectName: "folderUp"
                text: KitStrings.get("FolderChooserUp")
                enabled: String(FilePickerSupport.parentFolder(root.folder)) !== ""
                onClicked: root.show(FilePickerSupport.parentFolder(root.folder))
            }
            TextField {
                id: pathField
                objectName: "folderPath"
                Layout.fillWidth: true
                selectByMouse: true
                placeholderText: KitStrings.get("FolderChooserPath")
                onTextEdited: root.selectedIndex = -1
                onAccepted: root.goToTyped()
            }
        }
        Label {
            id: notFound
            objectName: "folderNotFound"
            Layout.fillWidth: true
            visible: pathField.text.trim() !== "" && String(root.typed) === ""
            text: KitStrings.get("FileFolderNotFound")
            color: Theme.error
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.surface
            border.color: list.activeFocus ? Theme.textPrimary : Theme.stroke
            border.width: list.activeFocus ? Theme.focusWidth : 1
            radius: Theme.cornerRadiusSmall

            ListView {
                id: list
                objectName: "folderList"
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                currentIndex: root.selectedIndex
                // The arrows move the selection; coming in by Tab selects the first folder.
                onCurrentIndexChanged: if (activeFocus) root.selectedIndex = currentIndex
                onActiveFocusChanged: if (activeFocus && root.selectedIndex < 0 && count > 0) root.selectedIndex = 0
                Keys.onReturnPressed: if (root.selectedIndex >= 0) root.show(root.chosen)
                Keys.onEnterPressed: if (root.selectedIndex >= 0) root.show(root.chosen)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: FolderListModel {
                    id: folders
                    folder: FilePickerSupport.listedFolder(root.folder)
                    showFiles: false
                    showDirs: true
                    showDotAndDotDot: false
                    showHidden: false
                    sortCaseSensitive: false
                }
                // The linter of Qt 6.4 cannot see the ids around a delegate: the lines that use them say so.
                delegate: ItemDelegate {
                    required property int index
                    required property string fileName
                    required property url fileUrl
                    objectName: "folderEntry"
                    width: ListView.view.width
                    focusPolicy: Qt.NoFocus
                    text: fileName
                    // The name as it is: no style may change its case.
                    font.capitalization: Font.MixedCase
                    highlighted: root.selectedIndex === index // qmllint disable unqualified
                    onClicked: root.selectedIndex = index // qmllint disable unqualified
                    onDoubleClicked: root.show(fileUrl) // qmllint disable unqualified
                }
            }
            Label {
                objectName: "folderEmpty"
                anchors.centerIn: parent
                // A path that names no folder says so above, and only that.
                visible: list.count === 0 && folders.status === FolderListModel.Ready && !notFound.visible
                text: KitStrings.get("FolderChooserEmpty")
                color: Theme.textSecondary
            }
        }
    }
    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        ThemeButton {
            objectName: "folderCancel"
            text: KitStrings.get("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        ThemeButton {
            objectName: "folderOpen"
            text: KitStrings.get("FolderChooserOpen")
            highlighted: true
            enabled: String(root.chosen) !== ""
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
    onAccepted: root.picked(root.chosen)
}
