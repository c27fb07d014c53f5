import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit

// The play button: the main part plays (the progress of a started item along its foot, the two
// lines of the page's play texts), the arrow beside it opens the menu of further choices.
Item {
    id: root

    property string primaryText
    property string secondaryText
    property real progress: 0
    property bool showProgress: false
    property bool busy: false
    property Menu menu: null
    readonly property alias mainButton: main
    signal play()

    implicitWidth: 240
    implicitHeight: Math.max(52, texts.implicitHeight + 2 * Theme.spacing)

    Button {
        id: main
        objectName: "playMain"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: arrow.left
        anchors.rightMargin: 1
        highlighted: true
        enabled: !root.busy
        topInset: 0
        bottomInset: 0
        // The texts keep clear of the progress bar along the foot.
        topPadding: 4
        bottomPadding: 10
        Accessible.name: root.primaryText
        onClicked: root.play()
        background: Rectangle {
            radius: Theme.cornerRadiusSmall
            color: main.enabled ? (main.hovered || main.down ? Qt.lighter(Theme.accent, 1.12) : Theme.accent) : Theme.surfaceRaised
        }
        contentItem: ColumnLayout {
            spacing: 0
            Label {
                textFormat: Text.PlainText
                objectName: "playPrimary"
                Layout.fillWidth: true
                text: root.primaryText
                font: Theme.bodyStrongFont
                color: Theme.accentText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            Label {
                textFormat: Text.PlainText
                objectName: "playSecondary"
                Layout.fillWidth: true
                text: root.secondaryText
                visible: text !== ""
                font: Theme.captionFont
                color: Theme.accentText
                opacity: 0.85
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
    }
    // The watched share inside the main part, 14 from each side.
    Rectangle {
        objectName: "progressRect"
        anchors.left: main.left
        anchors.leftMargin: 14
        anchors.bottom: main.bottom
        anchors.bottomMargin: 6
        height: 3
        radius: 1.5
        visible: root.showProgress
        width: Math.max(0, (main.width - 28) * root.progress / 100)
        color: Theme.accentText
    }
    Button {
        id: arrow
        objectName: "playMenuButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 40
        highlighted: true
        visible: root.menu !== null
        topInset: 0
        bottomInset: 0
        Accessible.name: "\u2026"
        onClicked: if (root.menu) root.menu.popup(arrow, 0, arrow.height)
        background: Rectangle {
            radius: Theme.cornerRadiusSmall
            color: arrow.hovered || arrow.down ? Qt.lighter(Theme.accent, 1.12) : Theme.accent
        }
        contentItem: KitIcon { name: "ChevronDown"; size: 14; color: Theme.accentText }
    }
    // Texts measured for the height.
    ColumnLayout {
        id: texts
        visible: false
        spacing: 0
        Label { textFormat: Text.PlainText; text: "Ag"; font: Theme.bodyStrongFont }
        Label { textFormat: Text.PlainText; text: "Ag"; font: Theme.captionFont }
    }
}
