import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import RarezoRurozo.Kit

// Our file and folder chooser, for desktops without one of their own. `mode` is "folder" (a folder
// is chosen), "open" (an existing file) or "save" (a name, typed or taken from the list). It shows
// the folder's path, to type or paste into, the folder's subfolders and, but for "folder", its files
// of `nameFilters` ("*.xqv"), by their names as they are; Up, and Open or Save. Enter in the path goes
// to the folder it names or takes the file of those types it names (a save asks before it replaces
// it); a path that names neither says why.
// A click selects, a double click or Enter goes into a folder or takes a file; Backspace and Alt+Up
// go up; Tab passes the list without selecting. A save adds the filter's extension to a name without one and asks before it replaces a
// file. A folder that is gone or cannot be read says so. Tab reaches every part, each showing its
// focus; Escape and Cancel close it. Ends in picked(url) or rejected().
AppDialog {
    id: root
    objectName: "fileChooser"

    property string mode: "open"
    property var nameFilters: []
    property url folder
    property int selectedIndex: -1
    // Set once an answer is given, so that a second press while the dialog closes gives none.
    property bool answered: false
    readonly property bool picksFolders: mode === "folder"
    readonly property bool saves: mode === "save"
    // "missing", "unreadable" or empty (FilePickerSupport.folderProblem); read again on each show.
    property string problem: ""
    // The folder the path names; empty while it names none.
    readonly property url typed: FilePickerSupport.typedFolder(pathField.text)
    // The path was typed: it is no longer the one of the folder shown.
    readonly property bool pathEdited: pathField.text !== FilePickerSupport.pathOf(folder)
    // The file of the types shown that a typed path names; empty while it names none.
    readonly property url typedFile: !picksFolders && pathEdited ? FilePickerSupport.typedFile(pathField.text, nameFilters) : ""
    // Why a typed path leads nowhere ("missing", "notFolder", "type"); empty while it names a folder or a file to take.
    readonly property string typedProblem: pathEdited && pathField.text.trim() !== ""
                                           ? FilePickerSupport.typedProblem(pathField.text, nameFilters, picksFolders) : ""
    readonly property bool hasSelection: selectedIndex >= 0 && selectedIndex < folders.count
    readonly property url selectedUrl: hasSelection ? folders.get(selectedIndex, "fileUrl") : ""
    readonly property bool selectedIsFolder: hasSelection && folders.get(selectedIndex, "fileIsDir") === true
    // The file a save writes, from the typed name.
    readonly property url savedFile: saves ? FilePickerSupport.savedFile(folder, nameField.text, nameFilters) : ""
    // What Open or Save takes: a folder to go into (open, save), or the answer. Without a selection an
    // open goes by a typed path: the file it names, or the folder.
    readonly property url chosen: picksFolders ? (hasSelection ? selectedUrl : typed)
                                               : saves ? (selectedIsFolder ? selectedUrl : savedFile)
                                                       : hasSelection ? selectedUrl
                                                       : String(typedFile) !== "" ? typedFile
                                                       : pathEdited ? typed : ""
    signal picked(url url)

    title: KitStrings.get(picksFolders ? "PickFolder" : saves ? "Save" : "PickFile")
    width: Math.min(560, parent ? parent.width - 2 * Theme.spacingLarge : 560)
    height: Math.min(480, parent ? parent.height - 2 * Theme.spacingLarge : 480)
    padding: Theme.spacingLarge

    function openAt(start) { openNamed(start, "") }
    // Opens in `start`; a save offers `name` for its file.
    function openNamed(start, name) {
        show(start)
        nameField.text = name
        answered = false
        open()
        if (saves) nameField.forceActiveFocus()
        else pathField.forceActiveFocus()
    }
    function show(folder) {
        root.folder = folder
        root.selectedIndex = -1
        root.problem = FilePickerSupport.folderProblem(folder)
        pathField.text = FilePickerSupport.pathOf(folder)
    }
    function goUp() {
        const up = FilePickerSupport.parentFolder(root.folder)
        if (String(up) !== "") show(up)
    }
    // Enter in the path: goes to the folder it names, or takes the file of the types shown it names
    // (a save puts its name in the name box and asks before it replaces it).
    function goToTyped() {
        const named = FilePickerSupport.typedFolder(pathField.text)
        if (String(named) !== "") {
            show(named)
            return
        }
        const file = root.typedFile
        if (String(file) === "") return
        if (root.saves) {
            show(FilePickerSupport.parentFolder(file))
            nameField.text = FilePickerSupport.fileNameOf(file)
            nameField.forceActiveFocus()
            finish()
        } else {
            end(file)
        }
    }
    // An entry of the list: a folder is gone into (in a folder chooser only by Enter or a double
    // click), a file taken.
    function activate(index) {
        root.selectedIndex = index
        if (root.selectedIsFolder) show(root.selectedUrl)
        else if (root.saves) {
            nameField.text = FilePickerSupport.fileNameOf(root.selectedUrl)
            root.selectedIndex = -1
            finish()
        } else finish()
    }
    // Open or Save: goes into a selected folder, or ends with the answer (a save over a file asks first).
    function finish() {
        if (root.answered || String(root.chosen) === "") return
        if (!root.picksFolders && root.selectedIsFolder) {
            show(root.selectedUrl)
            return
        }
        // An open by a typed folder's path goes into it.
        if (!root.picksFolders && !root.saves && !root.hasSelection && String(root.chosen) === String(root.typed)) {
            show(root.typed)
            return
        }
        if (root.saves && FilePickerSupport.exists(root.chosen)) {
            replaceQuestion.openFor(root.chosen)
            return
        }
        end(root.chosen)
    }
    function end(url) {
        if (root.answered) return
        root.answered = true
        close()
        root.picked(url)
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
                onClicked: root.goUp()
            }
            TextField {
                id: pathField
                objectName: "folderPath"
                Layout.fillWidth: true
                selectByMouse: true
                color: Theme.textPrimary
                placeholderText: KitStrings.get(root.picksFolders ? "FolderChooserPath" : "FileChooserPath")
                placeholderTextColor: Theme.textSecondary
                leftPadding: Theme.spacing
                rightPadding: Theme.spacing
                topPadding: 6
                bottomPadding: 6
                background: FieldFrame { focused: pathField.activeFocus }
                onTextEdited: root.selectedIndex = -1
                onAccepted: root.goToTyped()
            }
        }
        Label {
            id: notFound
            textFormat: Text.PlainText
            objectName: "folderNotFound"
            Layout.fillWidth: true
            // Only for a typed path: the folder shown says for itself when it is gone.
            visible: root.typedProblem !== ""
            text: root.typedProblem === "notFolder" ? KitStrings.get("FolderChooserNotAFolder")
                  : root.picksFolders ? KitStrings.get("FileFolderNotFound")
                  : root.typedProblem === "type" ? KitStrings.get("FileChooserWrongType").replace("{0}", root.nameFilters.join(", "))
                  : KitStrings.get("FileChooserPathMissing")
            color: Theme.error
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 3 * Theme.controlHeight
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
                // The arrows move the selection (Down from none to the first entry); passing through by
                // Tab selects nothing, so that Open still takes the typed path.
                onCurrentIndexChanged: if (activeFocus) root.selectedIndex = currentIndex
                Keys.onReturnPressed: if (root.selectedIndex >= 0) root.activate(root.selectedIndex)
                Keys.onEnterPressed: if (root.selectedIndex >= 0) root.activate(root.selectedIndex)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Backspace || (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier))) {
                        root.goUp()
                        event.accepted = true
                    }
                }
                boundsBehavior: Flickable.StopAtBounds
                // None over a list that fits, an empty one included (hovered, the bar would show its groove).
                ScrollBar.vertical: ScrollBar {
                    objectName: "folderScrollBar"
                    policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }
                model: FolderListModel {
                    id: folders
                    folder: FilePickerSupport.listedFolder(root.folder)
                    showFiles: !root.picksFolders
                    showDirs: true
                    showDirsFirst: true
                    showDotAndDotDot: false
                    showHidden: false
                    nameFilters: root.nameFilters
                    caseSensitive: false
                    sortCaseSensitive: false
                }
                // The linter of Qt 6.4 cannot see the ids around a delegate: the lines that use them say so.
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    objectName: "folderEntry"
                    width: ListView.view.width
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    text: fileName
                    highlighted: root.selectedIndex === index // qmllint disable unqualified
                    contentItem: EntryRow {
                        name: entry.text
                        isFolder: entry.fileIsDir
                        highlighted: entry.highlighted
                    }
                    background: Rectangle {
                        radius: Theme.cornerRadiusSmall
                        color: entry.highlighted ? Theme.accent : entry.hovered ? Theme.surfaceHover : "transparent"
                    }
                    onClicked: root.selectedIndex = index // qmllint disable unqualified
                    onDoubleClicked: root.activate(index) // qmllint disable unqualified
                }
            }
            Label {
                textFormat: Text.PlainText
                objectName: root.problem === "" ? "folderEmpty" : "folderProblem"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                // A typed path that names no folder says so above, and only that.
                visible: root.problem !== ""
                         || (list.count === 0 && folders.status === FolderListModel.Ready && !notFound.visible)
                text: root.problem === "missing" ? KitStrings.get("FileChooserMissing")
                      : root.problem === "unreadable" ? KitStrings.get("FileChooserUnreadable")
                      : KitStrings.get(root.picksFolders ? "FolderChooserEmpty" : "FileChooserEmpty")
                color: root.problem === "" ? Theme.textSecondary : Theme.error
            }
        }
        Label {
            textFormat: Text.PlainText
            objectName: "fileTypes"
            Layout.fillWidth: true
            visible: !root.picksFolders && root.nameFilters.length > 0
            text: KitStrings.get("FileChooserTypes").replace("{0}", root.nameFilters.join(", "))
            color: Theme.textSecondary
            font: Theme.captionFont
            elide: Text.ElideRight
        }
        RowLayout {
            visible: root.saves
            spacing: Theme.spacingSmall
            Layout.fillWidth: true
            Label {
                textFormat: Text.PlainText
                text: KitStrings.get("FileChooserName")
                color: Theme.textPrimary
            }
            TextField {
                id: nameField
                objectName: "fileName"
                Layout.fillWidth: true
                selectByMouse: true
                color: Theme.textPrimary
                leftPadding: Theme.spacing
                rightPadding: Theme.spacing
                topPadding: 6
                bottomPadding: 6
                background: FieldFrame { focused: nameField.activeFocus }
                onTextEdited: root.selectedIndex = -1
                onAccepted: root.finish()
            }
        }
    }
    // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
    footer: DialogButtonBox {
        // The dialog's own surface, whatever the window's palette.
        background: Item {}
        ThemeButton {
            objectName: "folderCancel"
            text: KitStrings.get("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        ThemeButton {
            objectName: "folderOpen"
            text: KitStrings.get(root.saves ? "Save" : "FolderChooserOpen")
            highlighted: true
            enabled: String(root.chosen) !== ""
            // Not the accept role: going into a folder or asking first keeps the dialog open.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
            onClicked: root.finish()
        }
    }

    ReplaceFileQuestion {
        id: replaceQuestion
        onReplaced: (file) => root.end(file)
    }

    // A text field's frame in the kit's colours, with its focus.
    component FieldFrame: Rectangle {
        property bool focused
        implicitHeight: Theme.controlHeight
        radius: Theme.cornerRadiusSmall
        color: Theme.surface
        border.color: focused ? Theme.accentInk : Theme.stroke
        border.width: focused ? Theme.focusWidth : 1
    }
    // An entry: its kind's icon and its name.
    component EntryRow: RowLayout {
        id: row
        property string name
        property bool isFolder
        property bool highlighted
        readonly property color markColor: highlighted ? Theme.accentText : Theme.textSecondary
        spacing: Theme.spacing
        KitIcon {
            objectName: "entryIcon"
            name: row.isFolder ? "Folder" : "Document"
            color: row.markColor
        }
        Label {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: row.name
            color: row.highlighted ? Theme.accentText : Theme.textPrimary
            elide: Text.ElideMiddle
        }
    }
}
