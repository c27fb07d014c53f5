import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.App
import RarezoRurozo.Startup

// The content of the main window: title bar, navigation pane, search, loading placeholder and the
// two page hosts (primary pages and the overlay stack above them).
Item {
    id: root

    property AppViewModel appViewModel
    property NavigationViewModel navigationViewModel
    property string appName
    property real maxPageWidth: 1846
    // Narrow windows keep the pane to its icons; the pane button toggles it.
    readonly property bool narrow: width < 840
    property bool paneExpanded: !narrow

    onNarrowChanged: paneExpanded = !narrow
    // The room the search box takes at the end of the title bar.
    readonly property real searchSpace: searchBox.visible ? searchBox.width + Theme.spacing : 0
    // Where the switcher's first-start tip ends in the window (0 while it is closed): the page shows
    // below it, so that the tip covers none of it in a small window.
    property real switcherTipBottom: 0

    function openSelectedPage() {
        const items = navigationViewModel.menuItems
        for (let i = 0; i < items.length; ++i) {
            if (items[i].isSelected) {
                items[i].navigateCommand.execute()
                return
            }
        }
    }

    Component.onCompleted: {
        navigationViewModel.initialize(mainFrame, overlayFrame, appViewModel.connectorType)
        openSelectedPage()
    }

    MainFrame { id: mainFrame }
    OverlayFrame { id: overlayFrame }

    // Another page shows (or the one shown goes): of the main frame or of the overlay stack.
    signal pageChanged()
    Connections {
        target: mainFrame
        function onDataChanged() { root.pageChanged() }
        function onCountChanged() { root.pageChanged() }
    }
    Connections {
        target: overlayFrame
        function onDataChanged() { root.pageChanged() }
        function onCountChanged() { root.pageChanged() }
    }

    // The title bar's arrow, Escape, Alt+Left and the mouse's back buttons go back alike.
    // The keyboard leaves the page first, so that a box being typed into ends its edit and stores it
    // before the page goes; the page shown next takes it, or it stays here.
    function goBack() {
        if (!navigationViewModel.canGoBack) return
        root.forceActiveFocus()
        navigationViewModel.back()
    }
    Keys.onEscapePressed: goBack()
    focus: true
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: root.navigationViewModel.canGoBack
        onActivated: root.goBack()
    }


    // A slot of the layout made from its file (by address, so that its types compile only then) while
    // `shown`, with the layout's view models.
    component Slot: Loader {
        required property bool shown
        required property string file
        property var initialProperties: ({})
        active: shown
        visible: active
        function load() {
            if (active && !item) setSource(Qt.resolvedUrl(file), initialProperties)
        }
        Component.onCompleted: load()
        onActiveChanged: load()
    }

    // The search box, only for a source that searches.
    Slot {
        id: searchBox
        shown: root.appViewModel.isSearchSupport
        file: "MainSearchBox.qml"
        initialProperties: ({ appViewModel: root.appViewModel, navigationViewModel: root.navigationViewModel })
        z: 10
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing
        y: (titleBar.height - height) / 2
        width: Math.max(120, Math.min(320, root.width * 0.28))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTitleBar {
            id: titleBar
            objectName: "MainTitleBar"
            Layout.fillWidth: true
            title: root.appName
            subtitle: Connectors.title(root.appViewModel.connectorType)
            isBackButtonVisible: root.navigationViewModel.canGoBack
            isBackEnabled: true
            isPaneToggleButtonVisible: true
            onBackRequested: root.goBack()
            onPaneToggleRequested: root.paneExpanded = !root.paneExpanded
            content: Component {
                RowLayout {
                    id: titleRow
                    // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                    readonly property RootLayout layout: root // qmllint disable unqualified
                    spacing: Theme.spacing
                    Rectangle {
                        objectName: "configName"
                        visible: titleRow.layout.appViewModel.configName.length > 0
                        radius: Theme.cornerRadiusSmall
                        color: Theme.surfaceRaised
                        border.color: Theme.stroke
                        implicitHeight: 24
                        implicitWidth: configLabel.implicitWidth + 2 * Theme.spacing
                        Label {
                            id: configLabel
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: titleRow.layout.appViewModel.configName
                            font: Theme.captionFont
                            color: Theme.textPrimary
                        }
                    }
                    TrimTextBlock {
                        objectName: "backupLine"
                        visible: titleRow.layout.appViewModel.selectedBackupLineName.length > 0
                        text: titleRow.layout.appViewModel.selectedBackupLineName
                        maxLines: 1
                        font: Theme.captionFont
                        color: Theme.textSecondary
                        Layout.maximumWidth: titleRow.layout.narrow ? 96 : 160
                    }
                    ConfigSwitcher {
                        id: switcher
                        objectName: "ConfigSwitcher"
                        appViewModel: titleRow.layout.appViewModel
                        visible: hasOtherConfigs
                        onTipBottomChanged: titleRow.layout.switcherTipBottom = tipBottom
                        // Its tip would cover the title of the page that shows next.
                        Connections {
                            target: titleRow.layout
                            function onPageChanged() { switcher.dismissTip() }
                        }
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }
                    // By address: its file (and its round mask's effects, with Qt's shader compiler)
                    // compiles only for a source with an account, not before every first frame.
                    Loader {
                        active: titleRow.layout.appViewModel.isAvatarShown
                        visible: active
                        source: "qrc:/qt/qml/RarezoRurozo/Startup/OnlineUserAvatar.qml"
                    }
                    Item { implicitWidth: titleRow.layout.searchSpace }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                id: pane
                objectName: "NavView"
                visible: !root.appViewModel.isOverallLoading
                Layout.fillHeight: true
                Layout.preferredWidth: root.paneExpanded ? 232 : 56
                color: Theme.surface
                clip: true
                Behavior on Layout.preferredWidth { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.spacing
                    spacing: Theme.spacingSmall

                    Repeater {
                        model: root.navigationViewModel.menuItems
                        delegate: PaneItem {
                            required property AppNavigationItemViewModel modelData
                            item: modelData
                            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                            compact: !root.paneExpanded // qmllint disable unqualified
                            Layout.fillWidth: true
                        }
                    }
                    Item { Layout.fillHeight: true }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.stroke
                    }
                    Repeater {
                        model: root.navigationViewModel.footerItems
                        delegate: PaneItem {
                            required property AppNavigationItemViewModel modelData
                            item: modelData
                            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                            compact: !root.paneExpanded // qmllint disable unqualified
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: Theme.stroke
                visible: pane.visible
            }

            Item {
                id: content
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                FrameHost {
                    objectName: "MainFrame"
                    anchors.fill: parent
                    anchors.topMargin: Math.max(0, root.switcherTipBottom + Theme.spacing - titleBar.height)
                    frame: mainFrame
                    visible: !root.navigationViewModel.isOverlayOpen && !root.appViewModel.isOverallLoading
                }
                FrameHost {
                    objectName: "OverlayFrame"
                    anchors.fill: parent
                    frame: overlayFrame
                    visible: root.navigationViewModel.isOverlayOpen && !root.appViewModel.isOverallLoading
                }
                EmptyHolder {
                    id: emptyFrame
                    objectName: "emptyFrame"
                    // A Bilibili account has no pages: it serves danmaku to the other sources' items.
                    readonly property bool isBili: root.appViewModel.connectorType === ConnectorType.BiliBili
                    // The settings' account section: one signed-in state for both, read again when shown.
                    readonly property var biliAccount: isBili ? ViewModels.get("BiliAccountSectionViewModel") : null
                    readonly property bool biliKnown: !biliAccount || biliAccount.isLoaded
                    readonly property bool biliSignedIn: !biliAccount || biliAccount.isSignedIn
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 2 * Theme.spacingXLarge, 480)
                    visible: mainFrame.isEmpty && !root.navigationViewModel.isOverlayOpen
                             && !root.appViewModel.isOverallLoading
                    onVisibleChanged: if (visible && biliAccount) biliAccount.reloadBiliUserCommand.execute()
                    onBiliAccountChanged: if (visible && biliAccount) biliAccount.reloadBiliUserCommand.execute()
                    title: !isBili ? Strings.text("NoValidItems") : !biliKnown ? ""
                         : Strings.text(biliSignedIn ? "BiliSourceTitle" : "BiliSourceSignedOutTitle")
                    description: !isBili || !biliKnown ? ""
                               : Strings.text(biliSignedIn ? "BiliSourceDescription" : "BiliSourceSignedOutDescription")
                    actionElement: isBili ? biliActions : null
                }
                Component {
                    id: biliActions
                    Slot {
                        // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                        shown: true
                        file: "BiliSourceActions.qml"
                        initialProperties: ({ navigationViewModel: root.navigationViewModel }) // qmllint disable unqualified
                    }
                }
                Slot {
                    anchors.centerIn: parent
                    shown: root.appViewModel.isOverallLoading
                    file: "qrc:/qt/qml/RarezoRurozo/Kit/LoadingWidget.qml"
                    initialProperties: ({ text: Strings.text("Connecting") })
                }
            }
        }
    }

    // Above the pages, which take the presses of every button (a box, a card): it takes only the
    // mouse's back and forward buttons, every other press goes on to what lies below.
    MouseArea {
        objectName: "backButtons"
        anchors.fill: parent
        z: 100
        acceptedButtons: Qt.BackButton | Qt.ForwardButton
        onPressed: (mouse) => {
            mouse.accepted = true
            root.goBack()
        }
    }
}
