import QtQuick
import Qt5Compat.GraphicalEffects
import RarezoRurozo.Kit

// A cover, backdrop or portrait from the network or a local file: cached on disk, faded in when it
// arrives, with the shimmer while it loads. `radius` rounds the corners (half the size for a circle).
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

        layer.enabled: root.radius > 0
        // Qt 6.4's linter does not see the file's ids inside an inline Component (the layer effect is
        // one) and calls their use unqualified; that warning is silenced on these lines.
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: image.width // qmllint disable unqualified
                height: image.height // qmllint disable unqualified
                radius: root.radius // qmllint disable unqualified
            }
        }
    }
}
