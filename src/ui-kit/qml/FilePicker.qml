import QtQuick
import RarezoRurozo.Kit

// The file and folder pickers, with a title, starting in the folder of the last pick (the home
// folder at first). Each opens the desktop's own chooser where it has one (the portal, over this
// window); else ours (FileChooserDialog, FolderChooserDialog) in the program's theme.
// `fileTypes` is a comma-separated list of extensions (".json,.txt"; empty entries are dropped),
// the files offered. A save's file has the first type's extension (added to a name that has none of
// them) and, where that names another file than the chooser showed, the user is asked before it is
// replaced. Each call ends in `picked(url)` or, when the user cancels, `cancelled()`.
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
            openFileDialog("open", fileTypes, "")
    }
    // A file to save (named `name` at first, when given): the chooser says Save.
    function saveFile(fileTypes, name) {
        desktopChooser.mode = "save"
        desktopChooser.fileTypes = fileTypes
        desktopChooser.name = name || ""
        if (!desktopChooser.saveFile(KitStrings.get("Save"), FilePickerSupport.startFolder(), name || "", fileTypes,
                                     root.Window.window))
            openFileDialog("save", fileTypes, name || "")
    }
    function pickFolder() {
        desktopChooser.mode = "folder"
        const start = FilePickerSupport.startFolder()
        if (!desktopChooser.open(KitStrings.get("PickFolder"), start, root.Window.window)) folderChooser.openAt(start)
    }

    function openFileDialog(mode, fileTypes, name) {
        fileDialog.mode = mode
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.openNamed(FilePickerSupport.startFolder(), name)
    }
    function filePicked(file) {
        FilePickerSupport.remember(file, false)
        root.picked(file)
    }
    // The desktop's chooser asked before replacing the name it returns, not the one with the
    // extension added.
    function desktopSaved(url) {
        const file = FilePickerSupport.savedFile("", FilePickerSupport.pathOf(url),
                                                 FilePickerSupport.nameFilters(desktopChooser.fileTypes))
        if (String(file) === "") {
            root.filePicked(url)
        } else if (String(file) !== String(url) && FilePickerSupport.exists(file)) {
            replaceQuestion.answered = false
            replaceQuestion.openFor(file)
        } else {
            root.filePicked(file)
        }
    }
    function folderPicked(folder) {
        FilePickerSupport.remember(folder, true)
        root.picked(folder)
    }

    FileChooserDialog {
        id: fileDialog
        objectName: "fileDialog"
        onPicked: (file) => root.filePicked(file)
        onRejected: root.cancelled()
    }
    DesktopFolderChooser {
        id: desktopChooser
        objectName: "desktopChooser"
        // What the desktop's chooser was opened for ("folder", "open" or "save"), the types offered
        // and the name a save suggests.
        property string mode: ""
        property string fileTypes: ""
        property string name: ""
        onChosen: (url) => mode === "folder" ? root.folderPicked(url)
                                             : mode === "save" ? root.desktopSaved(url) : root.filePicked(url)
        onCancelled: root.cancelled()
        // A portal that fails hands over to our own dialog.
        onFailed: {
            if (mode === "folder") folderChooser.openAt(FilePickerSupport.startFolder())
            else root.openFileDialog(mode, fileTypes, mode === "save" ? name : "")
        }
    }
    ReplaceFileQuestion {
        id: replaceQuestion
        // Set by the first answer: a second press while it closes gives none.
        property bool answered: false
        onReplaced: (file) => {
            if (answered) return
            answered = true
            root.filePicked(file)
        }
        onRejected: if (!answered) {
            answered = true
            root.cancelled()
        }
    }
    FolderChooserDialog {
        id: folderChooser
        onPicked: (folder) => root.folderPicked(folder)
        onRejected: root.cancelled()
    }
}
