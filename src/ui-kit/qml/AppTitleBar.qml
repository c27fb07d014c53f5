import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// The bar at the top of a window's content: back and pane buttons, title and subtitle, and
// the header, left-edge, content, centre and footer slots. It grows taller when a slot is used,
// dims its parts while the window is inactive, and turns compact (title hidden) when its content no
// longer fits, expanding again once it is as wide as it was then. The system keeps the window frame:
// this bar lives inside it.
LayoutItem {
    id: root

    property Component header: null
    property Component leftEdgeElement: null
    property string title
    property string subtitle
    property Component content: null
    property Component centerContent: null
    property Component footer: null
    property bool isBackButtonVisible: false
    property bool isBackEnabled: false
    property bool isPaneToggleButtonVisible: false
    property real titleMaxWidth: 999
    property color titleForeground: Theme.textPrimary

    readonly property bool hasSlots: header !== null || leftEdgeElement !== null || content !== null
                                     || centerContent !== null || footer !== null
    readonly property bool isCompact: d.threshold > 0
    readonly property bool isWindowActive: Window.active

    signal backRequested()
    signal paneToggleRequested()

    implicitHeight: hasSlots ? 48 : 32
    implicitWidth: 640

    QtObject {
        id: d
        property real threshold: 0
        function update() {
            if (!contentLoader.item || contentGrid.width <= 0) return
            d.threshold = KitLayout.titleBarThreshold(d.threshold, root.width,
                                                      (contentLoader.item as Item).implicitWidth,
                                                      contentGrid.width, root.content !== null)
        }
    }
    // Qt 6.4's linter takes Qt.callLater for a QJSValue property: its "type" warning is off per line.
    onWidthChanged: Qt.callLater(d.update) // qmllint disable type

    readonly property real partOpacity: isWindowActive ? 1.0 : 0.55

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingSmall
        anchors.rightMargin: Theme.spacing
        spacing: Theme.spacingSmall

        ToolButton {
            id: backButton
            objectName: "backButton"
            // Clicked with the pointer, it keeps its place (dimmed, doing nothing) until the pointer
            // leaves it, so the second click of a double click does not land on the button that would
            // move there.
            property bool held: false
            hoverEnabled: true
            visible: root.isBackButtonVisible || held
            enabled: root.isBackEnabled
            opacity: root.partOpacity
            Accessible.name: KitStrings.get("Back")
            implicitWidth: 40
            implicitHeight: 32
            contentItem: KitIcon {
                name: "Back"
                size: 16
                color: backButton.enabled && root.isBackButtonVisible ? Theme.textPrimary : Theme.textDisabled
            }
            onClicked: {
                if (!root.isBackButtonVisible) return
                held = hovered
                root.backRequested()
            }
            onHoveredChanged: if (!hovered) held = false
        }
        ToolButton {
            id: paneButton
            objectName: "paneToggleButton"
            visible: root.isPaneToggleButtonVisible
            opacity: root.partOpacity
            Accessible.name: KitStrings.get("Navigation")
            implicitWidth: 40
            implicitHeight: 32
            contentItem: KitIcon { name: "Menu"; size: 16; color: Theme.textPrimary }
            onClicked: root.paneToggleRequested()
        }
        Loader {
            objectName: "leftEdge"
            sourceComponent: root.leftEdgeElement
            active: root.leftEdgeElement !== null
            visible: active
        }
        Loader {
            objectName: "header"
            sourceComponent: root.header
            active: root.header !== null
            visible: active
            opacity: root.partOpacity
        }
        Label {
            id: titleLabel
            textFormat: Text.PlainText
            objectName: "title"
            text: root.title
            visible: root.title.length > 0 && !root.isCompact
            opacity: root.partOpacity
            color: root.titleForeground
            font: Theme.captionFont
            elide: Text.ElideRight
            Layout.maximumWidth: root.titleMaxWidth
            Layout.leftMargin: Theme.spacingSmall
        }
        Label {
            textFormat: Text.PlainText
            objectName: "subtitle"
            text: root.subtitle
            visible: root.subtitle.length > 0 && !root.isCompact
            opacity: root.partOpacity
            color: Theme.textSecondary
            font: Theme.captionFont
            elide: Text.ElideRight
        }
        // The content takes its own width while it fits; the bar turns compact once it does not.
        Item {
            id: contentGrid
            Layout.fillWidth: true
            Layout.fillHeight: true
            onWidthChanged: Qt.callLater(d.update) // qmllint disable type
            Loader {
                id: contentLoader
                objectName: "content"
                sourceComponent: root.content
                active: root.content !== null
                visible: active
                opacity: root.partOpacity
                clip: true
                anchors.verticalCenter: parent.verticalCenter
                width: item ? Math.min((item as Item).implicitWidth, contentGrid.width) : 0
                onItemChanged: Qt.callLater(d.update) // qmllint disable type
            }
        }
        Loader {
            objectName: "footer"
            sourceComponent: root.footer
            active: root.footer !== null
            visible: active
            opacity: root.partOpacity
        }
    }

    Loader {
        objectName: "center"
        anchors.centerIn: parent
        sourceComponent: root.centerContent
        active: root.centerContent !== null
    }
}
