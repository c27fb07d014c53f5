import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The page of one person: the picture, name, birth line and biography with the favourite toggle,
// then a row of their movies, a row of their series (each opens the full list) and their links.
Item {
    id: page
    objectName: "MediaActorPage"

    property var viewModel: ViewModels.get("MediaActorPageViewModel")

    function setParameter(parameter) { if (viewModel && parameter) viewModel.initializeCommand.execute(parameter) }

    LoadingWidget {
        objectName: "loading"
        anchors.centerIn: parent
        visible: page.viewModel !== null && page.viewModel.isLoading
        text: Strings.text("Loading")
    }

    EmptyHolder {
        objectName: "failed"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, 480)
        visible: page.viewModel !== null && !page.viewModel.isLoading && page.viewModel.isFailed
        emoji: "\u{1F615}"
        title: Strings.text("LibraryLoadFailed")
        description: Strings.text("LibraryLoadFailedDescription")
        actionElement: Component {
            ThemeButton {
                objectName: "retry"
                text: Strings.text("Retry")
                highlighted: true
                // Made from a component, which sees the file's ids at run time; Qt 6.4's linter calls
                // them unqualified.
                onClicked: page.viewModel.retryCommand.execute() // qmllint disable unqualified
            }
        }
    }

    // The page's focus goes to its scrolling view, which the keys scroll and which brings the stop
    // the keyboard moves to into view; Tab goes on to the stops inside.
    onActiveFocusChanged: if (activeFocus && view.visible) view.forceActiveFocus()

    PageFlickable {
        id: view
        objectName: "view"
        anchors.fill: parent
        visible: page.viewModel !== null && !page.viewModel.isLoading && !page.viewModel.isFailed
        onVisibleChanged: if (visible && page.activeFocus) forceActiveFocus()
        readonly property real availableWidth: width - bar.width
        contentWidth: availableWidth
        contentHeight: column.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { id: bar }

        ColumnLayout {
            id: column
            width: Math.min(view.availableWidth, 1760)
            x: (view.availableWidth - width) / 2
            spacing: Theme.spacingLarge

            GridLayout {
                objectName: "header"
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                // Narrow below 640 of its own width (the content is capped and centred on wide pages).
                columns: width < 640 ? 1 : 2
                columnSpacing: Theme.spacingLarge
                rowSpacing: Theme.spacing

                Rectangle {
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 160 / Theme.posterRatio
                    Layout.alignment: Qt.AlignTop
                    radius: Theme.cornerRadius
                    color: Theme.surfaceRaised
                    clip: true
                    KitIcon {
                        anchors.centerIn: parent
                        visible: avatar.status !== ImageEx.Ready
                        name: "Video"
                        size: 40
                        color: Theme.textSecondary
                    }
                    BasicCoverImage {
                        id: avatar
                        objectName: "avatar"
                        anchors.fill: parent
                        source: page.viewModel ? page.viewModel.avatar : ""
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: Theme.spacing
                    Label {
                        textFormat: Text.PlainText
                        objectName: "name"
                        Layout.fillWidth: true
                        text: page.viewModel ? page.viewModel.name : ""
                        font: Theme.titleFont
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "subtitle"
                        Layout.fillWidth: true
                        text: page.viewModel ? page.viewModel.subtitle : ""
                        visible: text !== ""
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                    }
                    Label {
                        textFormat: Text.PlainText
                        objectName: "description"
                        Layout.fillWidth: true
                        text: page.viewModel ? page.viewModel.description : ""
                        visible: text !== ""
                        color: Theme.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 8
                        elide: Text.ElideRight
                    }
                    // One of the two shows, by the mark; both wait while a change runs.
                    ChoiceButton {
                        objectName: "favoriteButton"
                        visible: page.viewModel !== null && !page.viewModel.isFavorited
                        enabled: page.viewModel !== null && !page.viewModel.isFavoriting
                        text: "\u2661 " + Strings.text("MarkAsFavorite")
                        onClicked: page.viewModel.markAsFavoriteCommand.execute()
                    }
                    ChoiceButton {
                        objectName: "unfavoriteButton"
                        visible: page.viewModel !== null && page.viewModel.isFavorited
                        enabled: page.viewModel !== null && !page.viewModel.isFavoriting
                        selected: true
                        text: "\u2665 " + Strings.text("MarkAsUnfavorite")
                        onClicked: page.viewModel.markAsUnfavoriteCommand.execute()
                    }
                }
            }

            ActorRow {
                objectName: "movieRow"
                Layout.fillWidth: true
                visible: page.viewModel !== null && !page.viewModel.isMoviesEmpty
                title: Strings.text("Movie")
                model: page.viewModel ? page.viewModel.movies : null
                onJump: page.viewModel.openFullList(false)
            }
            ActorRow {
                objectName: "seriesRow"
                Layout.fillWidth: true
                visible: page.viewModel !== null && !page.viewModel.isSeriesEmpty
                title: Strings.text("Series")
                model: page.viewModel ? page.viewModel.series : null
                onJump: page.viewModel.openFullList(true)
            }
            Flow {
                objectName: "links"
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                visible: page.viewModel !== null && !page.viewModel.isLinksEmpty
                spacing: Theme.spacing
                Repeater {
                    model: page.viewModel ? page.viewModel.links : []
                    delegate: ChoiceButton {
                        required property var modelData
                        objectName: "linkButton"
                        text: modelData ? modelData.name : ""
                        // The link opens only an http or https address.
                        onClicked: if (modelData) modelData.activateCommand.execute()
                    }
                }
            }
        }
    }
}
