import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import RarezoRurozo.Kit
import RarezoRurozo.Settings.AI

// A provider's mark: its initials on its brand background, inset by avatarPadding (avatar), or the
// mark on no background beside the provider's name (full logo).
Item {
    id: root

    property string provider: "OpenAI"
    property bool isAvatar: false
    property real avatarPadding: 6
    property real avatarSize: 40
    // The full logo's provider name; off where the name stands beside the logo anyway.
    property bool nameVisible: true

    // The full logo has no background: the brush of no provider.
    readonly property var brush: ProviderLogo.brush(isAvatar ? provider : "")
    readonly property real padding: isAvatar ? avatarPadding : 0
    readonly property int stopCount: brush.stops.length
    function stopAt(i) { return brush.stops[Math.min(i, stopCount - 1)] }

    implicitWidth: isAvatar || !nameVisible ? avatarSize : avatarSize + Theme.spacing + nameLabel.implicitWidth
    implicitHeight: avatarSize

    LinearGradient {
        id: fill
        x1: root.brush.x1 * root.avatarSize
        y1: root.brush.y1 * root.avatarSize
        x2: root.brush.x2 * root.avatarSize
        y2: root.brush.y2 * root.avatarSize
        GradientStop { position: root.stopCount > 1 ? root.stopAt(0).offset : 0; color: root.stopCount > 1 ? root.stopAt(0).color : "transparent" }
        GradientStop { position: root.stopCount > 1 ? root.stopAt(1).offset : 0; color: root.stopCount > 1 ? root.stopAt(1).color : "transparent" }
        GradientStop { position: root.stopCount > 1 ? root.stopAt(2).offset : 0; color: root.stopCount > 1 ? root.stopAt(2).color : "transparent" }
        GradientStop { position: root.stopCount > 1 ? root.stopAt(3).offset : 0; color: root.stopCount > 1 ? root.stopAt(3).color : "transparent" }
        GradientStop { position: root.stopCount > 1 ? root.stopAt(4).offset : 0; color: root.stopCount > 1 ? root.stopAt(4).color : "transparent" }
    }

    Shape {
        id: avatar
        objectName: "avatar"
        width: root.avatarSize
        height: root.avatarSize
        antialiasing: true
        readonly property real r: Theme.cornerRadius
        ShapePath {
            strokeWidth: root.stopCount === 1 || root.stopCount === 0 ? 1 : 0
            strokeColor: strokeWidth > 0 ? Theme.stroke : "transparent"
            fillColor: root.stopCount === 1 ? root.stopAt(0).color : "transparent"
            fillGradient: root.stopCount > 1 ? fill : null
            startX: avatar.r; startY: 0
            PathLine { x: avatar.width - avatar.r; y: 0 }
            PathArc { x: avatar.width; y: avatar.r; radiusX: avatar.r; radiusY: avatar.r }
            PathLine { x: avatar.width; y: avatar.height - avatar.r }
            PathArc { x: avatar.width - avatar.r; y: avatar.height; radiusX: avatar.r; radiusY: avatar.r }
            PathLine { x: avatar.r; y: avatar.height }
            PathArc { x: 0; y: avatar.height - avatar.r; radiusX: avatar.r; radiusY: avatar.r }
            PathLine { x: 0; y: avatar.r }
            PathArc { x: avatar.r; y: 0; radiusX: avatar.r; radiusY: avatar.r }
        }
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: ProviderLogo.mark(root.provider)
            color: root.stopCount === 0 ? Theme.textPrimary : ProviderLogo.markColor(root.provider)
            font.pixelSize: Math.max(1, Math.round((root.avatarSize - 2 * root.padding) * 0.55))
            font.weight: Font.Bold
        }
    }
    Label {
        id: nameLabel
        textFormat: Text.PlainText
        visible: !root.isAvatar && root.nameVisible
        anchors.left: avatar.right
        anchors.leftMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - avatar.width - Theme.spacing)
        text: root.provider
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
}
