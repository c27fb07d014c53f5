import QtQuick
import RarezoRurozo.Files

// Backspace or Alt+Up opens the folder above the current one, as file managers do, also while the
// current one still loads. The page's view model has a path bar of segments (root first) and a
// command that loads a segment's data.
Item {
    id: root

    property FilesPageViewModel viewModel: null
    property bool active: true

    readonly property var segments: viewModel ? viewModel.segments : []

    function goUp() {
        if (!active || !viewModel || segments.length < 2) return false
        viewModel.loadPathCommand.execute(segments[segments.length - 2].data)
        return true
    }

    Shortcut {
        objectName: "folderUpShortcut"
        sequences: ["Backspace", "Alt+Up"]
        enabled: root.active && root.segments.length > 1
        onActivated: root.goUp()
    }
}
