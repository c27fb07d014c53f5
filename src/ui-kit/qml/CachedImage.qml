import QtQuick
import RarezoRurozo.Kit

// A cover, backdrop or portrait from the network or a local file: cached on disk, faded in when it
// arrives, with the shimmer while it loads. `radius` rounds the corners (half the size for a circle):
// the picture is cut round as it is decoded, so no layer draws it.
LayoutItem {
    id: root

    property alias source: image.source
    property alias holderImage: image.holderImage
    property alias enableDiskCache: image.enableDiskCache
    property alias cacheSubFolder: image.cacheSubFolder
    property alias decodeWidth: image.decodeWidth
    property alias decodeHeight: image.decodeHeight
    readonly property alias isImageLoading: image.isImageLoading
    readonly property alias hasImage: image.hasImage
    property bool isShimmerEnabled: true
    property real radius: Theme.cornerRadius
    property color placeholderColor: Theme.surfaceRaised

    signal imageLoaded()
    signal imageFailed()

    function reload() { image.reload() }

    implicitWidth: 120
    implicitHeight: 180

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.placeholderColor
    }

    Shimmer {
        anchors.fill: parent
        radius: root.radius
        visible: root.isShimmerEnabled && image.isImageLoading
        isActive: visible
    }

    ImageEx {
        id: image
        anchors.fill: parent
        opacity: hasImage ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration; easing.type: Easing.OutCubic } }
        onImageLoaded: root.imageLoaded()
        onImageFailed: root.imageFailed()
        radius: root.radius
    }
}
