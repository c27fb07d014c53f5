import QtQuick
import RarezoRurozo.Kit
import QtQuick.Dialogs

// The file and folder pickers, starting at the desktop. `fileTypes` is a comma-separated list of
// extensions (".json,.txt"; empty entries are dropped). Each call ends in `picked(url)` or, when the
// user cancels, `cancelled()`.
Item {
    id: root

    signal picked(url url)
    signal cancelled()

    function pickFile(fileTypes) {
        fileDialog.fileMode = FileDialog.OpenFile
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.open()
    }
    function saveFile(fileTypes) {
        fileDialog.fileMode = FileDialog.SaveFile
        fileDialog.nameFilters = FilePickerSupport.nameFilters(fileTypes)
        fileDialog.open()
    }
    function pickFolder() {
        folderDialog.open()
    }

    FileDialog {
        id: fileDialog
        currentFolder: FilePickerSupport.desktopFolder()
        onAccepted: root.picked(selectedFile)
        onRejected: root.cancelled()
    }
    FolderDialog {
        id: folderDialog
        currentFolder: FilePickerSupport.desktopFolder()
        onAccepted: root.picked(selectedFolder)
        onRejected: root.cancelled()
    }
}
