import QtQuick
import RarezoRurozo.Kit
import QtQuick.Dialogs

// The file and folder pickers, with a title, starting in the folder of the last pick (the home
// folder at first). A folder is picked in the desktop's own chooser where it has one (the portal),
// else in ours (FolderChooserDialog). `fileTypes` is a comma-separated list of extensions (".json,.txt"; empty entries
// are dropped). Each call ends in `picked(url)` or, when the user cancels, `cancelled()`. The
// dialogs take their colours from the window's palette (WindowBase).
Item {
    id: root

    signal picked(url url)
    signal cancelled()

    // Qt 6.4's linter takes Qt.callLater for a QJSValue property: its "type" warning is off per line.
    function pickFile(fileTypes) {
        fileDialog.fileMode = FileDialog.OpenFile
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.currentFolder = FilePickerSupport.startFolder()
        fileDialog.open()
        Qt.callLater(paintPathBars) // qmllint disable type
    }
    function saveFile(fileTypes) {
        fileDialog.fileMode = FileDialog.SaveFile
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.currentFolder = FilePickerSupport.startFolder()
        fileDialog.open()
        Qt.callLater(paintPathBars) // qmllint disable type
    }
    function pickFolder() {
        const start = FilePickerSupport.startFolder()
        if (!desktopFolderChooser.open(KitStrings.get("PickFolder"), start)) folderChooser.openAt(start)
    }
    function folderPicked(folder) {
        FilePickerSupport.remember(folder, true)
        root.picked(folder)
    }
    function paintPathBars() { FilePickerSupport.paintPathBars(root.Window.window, Theme.surfaceRaised) }

    FileDialog {
        id: fileDialog
        objectName: "fileDialog"
        title: KitStrings.get("PickFile")
        onAccepted: {
            FilePickerSupport.remember(selectedFile, false)
            root.picked(selectedFile)
        }
        onRejected: root.cancelled()
    }
    DesktopFolderChooser {
        id: desktopFolderChooser
        onChosen: (folder) => root.folderPicked(folder)
        onCancelled: root.cancelled()
        onFailed: folderChooser.openAt(FilePickerSupport.startFolder())
    }
    FolderChooserDialog {
        id: folderChooser
        onPicked: (folder) => root.folderPicked(folder)
        onRejected: root.cancelled()
    }
}
