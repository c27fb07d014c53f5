import QtQuick

// A 24×24 SVG path drawn as one picture at its size in device pixels (IconPictures.h), with no layer
// of its own: stroked with round caps and joins (`strokeWidth` in pixels at `size`), or filled when
// `strokeWidth` is 0. The picture is made in the frame that needs it, so a new colour shows at once,
// also while hidden; equal icons share one picture. An empty path draws nothing, nor does an icon
// smaller than its stroke (one sized from a box not laid out yet) ask for a picture.
Item {
    id: root

    property string path
    property color color
    property real size: 24
    property real strokeWidth: 0

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        visible: root.path !== "" && root.size >= Math.max(1, root.strokeWidth)
        sourceSize.width: Math.ceil(root.size * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(root.size * Screen.devicePixelRatio)
        source: !visible ? ""
            : root.strokeWidth > 0
            ? "image://kiticon/stroke/" + root.strokeWidth * 24 / Math.max(1, root.size) + "/"
              + root.color.toString().slice(1) + "/" + root.path
            : "image://kiticon/fill/" + root.color.toString().slice(1) + "/" + root.path
    }
}
