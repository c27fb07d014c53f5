import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import RarezoRurozo.Mpv
import RarezoRurozo.Danmaku

// The content of a player window: the video under the overlay.
Item {
    id: root
    required property var viewModel
    required property var playerWindow

    // The application's theme setting: Light forces light, Default and Dark are dark.
    M.Material.theme: viewModel && viewModel.elementTheme === 1 ? M.Material.Light : M.Material.Dark
    M.Material.accent: M.Material.LightBlue

    // Fills the window's whole picture (black around the video): nothing is drawn under it.
    MpvVideoItem {
        objectName: "video"
        anchors.fill: parent
        // The comments move in the frames the video draws.
        onFrameRequested: danmakuView.followFrame()
        // The file loads from here on: the controls are made while it opens.
        onRenderContextCreated: controls.active = true
    }
    // The comments over the video, under the controls.
    DanmakuView {
        id: danmakuView
        objectName: "danmaku"
        anchors.fill: parent
        readonly property var comments: root.viewModel ? root.viewModel.danmaku : null
        visible: comments ? comments.isDanmakuEnabled && comments.isShown : false
        onCommentsChanged: if (comments) comments.attachView(danmakuView)
        Component.onCompleted: if (comments) comments.attachView(danmakuView)
    }
    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: (root.viewModel ? root.viewModel.isBlackBackgroundVisible : false)
    }
    // The controls are made once the video can be drawn, so that neither the window's first frame
    // nor the file's load waits for them; without video (no libmpv, no render context) a moment
    // after the window's content.
    Loader {
        id: controls
        anchors.fill: parent
        active: false
        sourceComponent: PlayerOverlay {
            viewModel: root.viewModel // qmllint disable unqualified
            playerWindow: root.playerWindow // qmllint disable unqualified
        }
    }
    Timer {
        interval: 300
        running: !controls.active
        onTriggered: controls.active = true
    }
}
