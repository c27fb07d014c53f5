import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library
import RarezoRurozo.DanmakuMatch

// The page of one movie, series or episode (an episode shows its series): the backdrop behind, which
// moves at a tenth of the scroll speed under a mask that darkens it towards the content, and one
// column of the header and the sections that have something to show. A failed load shows a
// sentence and a retry instead. Activations of the window refresh the item at most every 10 s.
Item {
    id: page
    objectName: "MediaProductDetailPage"

    property var viewModel: ViewModels.get("MediaProductDetailPageViewModel")
    readonly property bool hasViewModel: viewModel !== null && viewModel !== undefined
    readonly property bool failed: hasViewModel && viewModel.isFailed
    readonly property bool loading: hasViewModel && viewModel.isLoading
    // The content column takes 80 % of the width up to 2200 and starts lower the wider the page is.
    readonly property real layoutWidth: Math.min(width, 2200)
    readonly property real topPadding: layoutWidth / 120 * 28
    readonly property real offset: Math.max(0, view.contentY)
    readonly property real maskStop: Math.max(0.45, 0.6 - offset / Math.max(1, height))
    // When the play button last became ready or the page last refreshed; 0 before the first load.
    property double lastRefreshTime: 0

    function setParameter(parameter) {
        if (hasViewModel && parameter) viewModel.initializeCommand.execute(parameter)
    }
    function refresh(force) {
        const now = Date.now()
        if (!hasViewModel || lastRefreshTime === 0 || now - lastRefreshTime < 10000) return
        lastRefreshTime = now
        viewModel.refreshAfterPlayCommand.execute()
    }

    Connections {
        target: page.viewModel
        ignoreUnknownSignals: true
        function onIsPlayButtonLoadingChanged() {
            if (!page.viewModel.isPlayButtonLoading) page.lastRefreshTime = Date.now()
        }
    }

    // The backdrop, the title picture and the mask.
    Item {
        id: background
        objectName: "backgroundLayer"
        anchors.fill: parent
        visible: !page.failed
        clip: true

        Loader {
            objectName: "backdrop"
            width: parent.width
            height: 0.72 * page.height
            y: -0.1 * page.offset
            active: page.hasViewModel && !page.loading && !!page.viewModel.backdropImage
            sourceComponent: BlurCoverImage {
                objectName: "backdropImage"
                source: page.viewModel.backdropImage // qmllint disable unqualified
                opacity: status === ImageEx.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.fadeDuration } }
            }
        }
        ImageEx {
            objectName: "titleImage"
            anchors.right: parent.right
            anchors.rightMargin: (page.width - page.layoutWidth * 0.8) / 2
            y: Math.max(Theme.spacing, (page.topPadding - height) / 2) - 0.1 * page.offset
            width: Math.min(page.width * 0.3, 420)
            height: Math.max(0, Math.min(page.topPadding * 0.6, 160))
            source: page.hasViewModel && page.viewModel.titleImage ? page.viewModel.titleImage : ""
            visible: page.hasViewModel && !!page.viewModel.titleImage && status === ImageEx.Ready
            fillMode: ImageEx.PreserveAspectFit
            horizontalAlignment: Qt.AlignRight
        }
        Rectangle {
            objectName: "backupBackground"
            anchors.bottom: parent.bottom
            width: parent.width
            height: (1 - page.maskStop) * page.height + 0.7 * page.offset
            color: Theme.background
        }
        Rectangle {
            objectName: "backgroundMask"
            width: parent.width
            height: page.height
            y: -0.7 * page.offset
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.15) }
                GradientStop { position: page.maskStop; color: Theme.background }
            }
        }
    }

    // The page's focus goes to its scrolling view, which the keys scroll and which brings the stop
    // the keyboard moves to into view; Tab goes on to the stops inside.
    onActiveFocusChanged: if (activeFocus && view.visible) view.forceActiveFocus()

    PageFlickable {
        id: view
        objectName: "view"
        // Cards at whole pixels, as CardGridView keeps them.
        pixelAligned: true
        anchors.fill: parent
        visible: !page.failed && page.hasViewModel
        contentWidth: width
        contentHeight: column.implicitHeight + page.topPadding + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            objectName: "contentColumn"
            x: (view.width - width) / 2
            y: page.topPadding
            width: page.layoutWidth * 0.8
            spacing: Theme.spacingXLarge

            MediaProductHeader {
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
            }
            EmptyHolder {
                objectName: "emptyHolder"
                Layout.fillWidth: true
                visible: page.hasViewModel && !page.loading && !page.viewModel.name
                emoji: "\u{1F3AC}"
                title: Strings.text("NoValidItems")
            }
            Loader {
                objectName: "sourceSection"
                Layout.fillWidth: true
                visible: active
                active: page.hasViewModel && page.viewModel.isSourceOrTrackSelectable && !page.viewModel.isHeaderTrackSelectorVisible
                sourceComponent: MediaProductSourceSection {}
            }
            Loader {
                objectName: "seasonSection"
                Layout.fillWidth: true
                visible: active
                active: page.hasViewModel && !!page.viewModel.currentSeason
                sourceComponent: MediaProductSeasonSection {}
            }
            Loader {
                objectName: "informationSection"
                Layout.fillWidth: true
                visible: active
                active: page.hasViewModel && !page.viewModel.isMediaInformationEmpty
                sourceComponent: MediaProductInformationSection {}
            }
            Loader {
                objectName: "additionalSection"
                Layout.fillWidth: true
                visible: active
                active: page.hasViewModel && !page.viewModel.isAdditionalPartsEmpty
                sourceComponent: ColumnLayout {
                    spacing: Theme.spacing
                    DetailSectionTitle {
                        Layout.fillWidth: true
                        text: Strings.text("AdditionalPart")
                    }
                    AdditionalPartsRow {
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        model: page.viewModel.additionalParts // qmllint disable unqualified
                    }
                }
            }
            MediaProductPeopleSection {
                objectName: "peopleSection"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: page.hasViewModel && !page.viewModel.isPeopleEmpty
            }
            MediaProductDescriptionSection {
                objectName: "descriptionSection"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: page.hasViewModel && !!page.viewModel.description
            }
            MediaProductSimilarSection {
                objectName: "similarSection"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: page.hasViewModel && (!page.viewModel.isSimilarEmpty || page.viewModel.isSimilarFailed)
            }
            MediaProductLinkSection {
                objectName: "linkSection"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                visible: page.hasViewModel && !page.viewModel.isLinksEmpty
            }
        }
    }

    // The danmaku match of the item, a season or an episode.
    DanmakuSearchDialog {
        selector: page.hasViewModel && page.viewModel.danmakuSelector ? page.viewModel.danmakuSelector : null
        M.Material.theme: Theme.materialTheme
        M.Material.accent: Theme.accentInk
        M.Material.background: Theme.surfaceRaised
    }
    DanmakuEpisodeDialog {
        selector: page.hasViewModel && page.viewModel.danmakuSelector ? page.viewModel.danmakuSelector : null
        M.Material.theme: Theme.materialTheme
        M.Material.accent: Theme.accentInk
        M.Material.background: Theme.surfaceRaised
    }

    EmptyHolder {
        objectName: "failedHolder"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.failed
        emoji: "\u{1F615}"
        title: Strings.text("CanNotLoadProductDetail")
        description: Strings.text("CanNotLoadProductDetailDescription")
        actionElement: Component {
            Button {
                objectName: "retryButton"
                text: Strings.text("Retry")
                highlighted: true
                // Made from a component, which sees the file's ids at run time; Qt 6.4's linter calls
                // them unqualified.
                onClicked: page.viewModel.reloadCommand.execute() // qmllint disable unqualified
            }
        }
    }
}
