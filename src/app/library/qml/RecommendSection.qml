import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Library

// The suggestions at the top of the home page: a carousel that turns when its pie has run down (six
// seconds) while the pointer is away, with pips, and on wide pages three more suggestions beside it.
// Every change of card starts a full turn; the pointer over the carousel, a press on it, or the
// keyboard's focus on it holds the pie. With the pointer over the first card a button leads to the
// last, over the last one to the first. For the keyboard the carousel is one stop of Tab with a ring:
// Left and Right turn it (round from the last to the first), Enter opens the card shown, the menu key
// opens its menu. The pips are light on the dark foot of the card in either theme.
// A card's caption keeps clear of the pips: beside them while it keeps half the card's width, else
// above them.
Item {
    id: root

    property MediaHomePageViewModel viewModel: null
    property bool wide: true
    readonly property int count: carousel.count
    property bool pointerInside: false
    // Selection changes count only once the section is in place.
    property bool canAutoScroll: false
    // Where the cards' captions leave room for the pips and the pie.
    readonly property bool captionBesidePips: primary.width - 2 * Theme.spacingLarge - pips.width - Theme.spacingSmall
                                              >= primary.width / 2
    readonly property real captionRightInset: captionBesidePips ? pips.width + Theme.spacingSmall : 0
    readonly property real captionBottomInset: captionBesidePips ? 0 : pips.height + Theme.spacingSmall
    // The covers shown (the carousel's slide and, when wide, the cards beside it) have come or failed.
    readonly property bool picturesSettled: (carousel.count === 0 || currentSlideSettled)
                                            && (!secondary.visible || (topItem.coverSettled && leftItem.coverSettled
                                                                       && rightItem.coverSettled))
    property bool currentSlideSettled: false

    function select(index) {
        if (count === 0) return
        carousel.currentIndex = (index + count) % count
    }
    function checkButtons() {
        if (count <= 1) return
        leftButton.visible = pointerInside && carousel.currentIndex === 0
        rightButton.visible = pointerInside && carousel.currentIndex === count - 1
    }
    // The pointer over the carousel or the keyboard on it.
    readonly property bool held: pointerInside || carousel.activeFocus
    onHeldChanged: {
        if (held) pie.pause()
        else pie.resume()
    }
    function setPointerInside(inside) {
        pointerInside = inside
        checkButtons()
    }

    Component.onCompleted: {
        pie.restart()
        canAutoScroll = true
    }
    Component.onDestruction: pie.stop()

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        Item {
            id: primary
            objectName: "primary"
            Layout.fillWidth: true
            Layout.preferredWidth: root.width * 0.66
            Layout.fillHeight: true

            HoverHandler {
                onHoveredChanged: root.setPointerInside(hovered)
            }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                gesturePolicy: TapHandler.DragThreshold
                onPressedChanged: {
                    if (pressed) pie.pause()
                    else if (!root.held) pie.resume()
                }
            }
            WheelHandler {
                onWheel: (event) => {
                    if (event.angleDelta.y !== 0)
                        root.select(carousel.currentIndex + (event.angleDelta.y > 0 ? -1 : 1))
                }
            }

            ListView {
                id: carousel
                objectName: "carousel"
                // Cards at whole pixels, as CardGridView keeps them.
                pixelAligned: true
                anchors.fill: parent
                // The lift's room above the cards (its slides stand that much lower), the carousel
                // that much higher: a hovered card rises out of its place, and the carousel clips; at
                // rest the cards stay where they were.
                anchors.topMargin: -KitLayout.cardLift
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: 0
                preferredHighlightEnd: width
                highlightMoveDuration: 400
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                keyNavigationWraps: true
                readonly property CardViewFocus focusKeys: CardViewFocus { view: carousel }
                Connections {
                    target: carousel.Window.window
                    function onActiveFocusItemChanged() { carousel.focusKeys.takeFocusFrom(carousel.Window.activeFocusItem) }
                }
                Keys.onPressed: (event) => { event.accepted = focusKeys.keyPressed(event) }
                // Only the card shown and its neighbours are made: a turn to the next shows a picture already
                // there, one further away comes from the disk cache.
                cacheBuffer: Math.max(0, width)
                model: root.viewModel ? root.viewModel.primaryProducts : null
                onCurrentIndexChanged: {
                    if (!root.canAutoScroll) return
                    root.checkButtons()
                    pie.restart()
                    if (root.held) pie.pause()
                }
                onWidthChanged: positionViewAtIndex(currentIndex, ListView.Beginning)
                delegate: Item {
                    id: slide
                    required property var item
                    width: carousel.width // qmllint disable unqualified
                    y: KitLayout.cardLift
                    height: carousel.height - KitLayout.cardLift // qmllint disable unqualified
                    RecommendCard {
                        id: slideCard
                        anchors.fill: parent
                        item: slide.item
                        captionRightInset: root.captionRightInset // qmllint disable unqualified
                        captionBottomInset: root.captionBottomInset // qmllint disable unqualified
                    }
                    Binding {
                        target: root // qmllint disable unqualified
                        property: "currentSlideSettled"
                        value: slideCard.coverSettled
                        when: slide.ListView.isCurrentItem
                    }
                }
            }
            FocusRing {
                visible: carousel.activeFocus && KeyboardInput.active
                z: 2
            }
            RoundButton {
                id: leftButton
                focusPolicy: Qt.NoFocus
                objectName: "scrollLeftButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.spacing
                visible: false
                onClicked: root.select(root.count - 1)
                Accessible.name: "\u2039"
                contentItem: KitIcon {
                    name: "ChevronLeft"
                    color: Theme.textPrimary
                }
            }
            RoundButton {
                id: rightButton
                focusPolicy: Qt.NoFocus
                objectName: "scrollRightButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.spacing
                visible: false
                onClicked: root.select(0)
                Accessible.name: "\u203a"
                contentItem: KitIcon {
                    name: "ChevronRight"
                    color: Theme.textPrimary
                }
            }
            Row {
                id: pips
                objectName: "pips"
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: Theme.spacing
                spacing: Theme.spacingSmall

                PageIndicator {
                    id: pager
                    objectName: "pager"
                    anchors.verticalCenter: parent.verticalCenter
                    count: root.count
                    currentIndex: carousel.currentIndex
                    interactive: true
                    onCurrentIndexChanged: if (currentIndex !== carousel.currentIndex) root.select(currentIndex)
                    // The style's pips take the theme's ink, dark on the card's shade in the light theme.
                    delegate: Rectangle {
                        required property int index
                        objectName: "pip"
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: 4
                        color: "white"
                        opacity: index === pager.currentIndex ? 0.95 : 0.45 // qmllint disable unqualified
                    }
                }
                ProgressPie {
                    id: pie
                    objectName: "autoScrollPie"
                    visible: root.count > 1
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    color: Qt.rgba(1, 1, 1, 0.85)
                    onCompleted: root.select(carousel.currentIndex + 1)
                }
            }
        }

        ColumnLayout {
            id: secondary
            objectName: "secondary"
            visible: root.wide && root.viewModel !== null && root.viewModel.secondaryTopItem !== null
            Layout.preferredWidth: root.width * 0.34
            Layout.maximumWidth: root.width * 0.34
            Layout.fillHeight: true
            spacing: Theme.spacing

            RecommendCard {
                id: topItem
                objectName: "topItem"
                Layout.fillWidth: true
                Layout.fillHeight: true
                compact: true
                item: root.viewModel ? root.viewModel.secondaryTopItem : null
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Theme.spacing
                RecommendCard {
                    id: leftItem
                    objectName: "leftItem"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    compact: true
                    item: root.viewModel ? root.viewModel.secondaryLeftItem : null
                }
                RecommendCard {
                    id: rightItem
                    objectName: "rightItem"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    compact: true
                    item: root.viewModel ? root.viewModel.secondaryRightItem : null
                }
            }
        }
    }
}
