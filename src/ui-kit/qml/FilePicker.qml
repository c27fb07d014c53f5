import QtQuick
import RarezoRurozo.Kit
import QtQuick.Dialogs

// The file and folder pickers, with a title, starting in the folder of the last pick (the home
// folder at first). Each opens the desktop's own chooser where it has one (the portal, over this
// window); else a folder is picked in ours (FolderChooserDialog) and a file in Qt's dialog.
// `fileTypes` is a comma-separated list of extensions (".json,.txt"; empty entries are dropped),
// the files offered. Each call ends in `picked(url)` or, when the user cancels, `cancelled()`. The
// dialogs take their colours from the window's palette (WindowBase).
Item {
    id: root

    signal picked(url url)
    signal cancelled()

    // A file to open.
    function pickFile(fileTypes) {
        desktopChooser.mode = "open"
        desktopChooser.fileTypes = fileTypes
        if (!desktopChooser.openFile(KitStrings.get("PickFile"), FilePickerSupport.startFolder(), fileTypes,
                                     root.Window.window))
            pickFileInDialog(fileTypes)
    }
    // A file to save (named `name` at first, when given): the chooser says Save.
    function saveFile(fileTypes, name) {
        desktopChooser.mode = "save"
        desktopChooser.fileTypes = fileTypes
        if (!desktopChooser.saveFile(KitStrings.get("Save"), FilePickerSupport.startFolder(), name || "", fileTypes,
                                     root.Window.window))
            saveFileInDialog(fileTypes)
    }
    function pickFolder() {
        desktopChooser.mode = "folder"
        const start = FilePickerSupport.startFolder()
        if (!desktopChooser.open(KitStrings.get("PickFolder"), start, root.Window.window)) folderChooser.openAt(start)
    }

    function pickFileInDialog(fileTypes) {
        fileDialog.fileMode = FileDialog.OpenFile
        fileDialog.title = KitStrings.get("PickFile")
        fileDialog.acceptLabel = ""
        openFileDialog(fileTypes)
    }
    function saveFileInDialog(fileTypes) {
        fileDialog.fileMode = FileDialog.SaveFile
        fileDialog.title = KitStrings.get("Save")
        fileDialog.acceptLabel = KitStrings.get("Save")
        openFileDialog(fileTypes)
    }
    // Qt 6.4's linter takes Qt.callLater for a QJSValue property: its "type" warning is off per line.
    function openFileDialog(fileTypes) {
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.currentFolder = FilePickerSupport.startFolder()
        fileDialog.open()
        Qt.callLater(paintPathBars) // qmllint disable type
    }
    function filePicked(file) {
        FilePickerSupport.remember(file, false)
        root.picked(file)
    }
    function folderPicked(folder) {
        FilePickerSupport.remember(folder, true)
        root.picked(folder)
    }
    function paintPathBars() { FilePickerSupport.paintPathBars(root.Window.window, Theme.surfaceRaised) }

    FileDialog {
        id: fileDialog
        objectName: "fileDialog"
        onAccepted: root.filePicked(selectedFile)
        onRejected: root.cancelled()
    }
    DesktopFolderChooser {
        id: desktopChooser
        objectName: "desktopChooser"
        // What the desktop's chooser was opened for ("folder", "open" or "save") and the types offered.
        property string mode: ""
        property string fileTypes: ""
        onChosen: (url) => mode === "folder" ? root.folderPicked(url) : root.filePicked(url)
        onCancelled: root.cancelled()
        // A portal that fails hands over to our own dialog.
        onFailed: {
            if (mode === "folder") folderChooser.openAt(FilePickerSupport.startFolder())
            else if (mode === "save") root.saveFileInDialog(fileTypes)
            else root.pickFileInDialog(fileTypes)
        }
    }
    FolderChooserDialog {
        id: folderChooser
        onPicked: (folder) => root.folderPicked(folder)
        onRejected: root.cancelled()
    }
}
