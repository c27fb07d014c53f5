import RarezoRurozo.Kit

// Our folder chooser (FileChooserDialog choosing a folder): Open takes the selected subfolder or
// else the folder the path names, an empty one too. Ends in picked(url) or rejected().
FileChooserDialog {
    objectName: "folderChooser"
    mode: "folder"
}
