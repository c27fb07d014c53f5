import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// One button per connector kind the page offers. Choosing a kind opens its empty panel; Local asks
// for a folder and creates the configuration at once.
Item {
    id: root

    property StartupPageViewModel viewModel
    // The height that shows every kind without scrolling.
    readonly property real fullHeight: heading.Layout.preferredHeight + Theme.spacing + menuRepeater.contentHeight

    signal localFolderRequested()

    function choose(type) {
        // A new configuration: the panel reads NeedModifyConfig as it opens, so it goes first.
        viewModel.clearModifyConfig()
        if (Connectors.picksFolder(type)) root.localFolderRequested()
        else viewModel.currentConnectorType = type
    }

    ColumnLayout {
        anchors.fill: parent
        // The list begins its lift's height higher, that much of its room over the first card, which
        // stays where it is: a hovered card lifts out of its place, and the list clips.
        spacing: Theme.spacing - menuRepeater.topMargin

        Label {
            id: heading
            textFormat: Text.PlainText
            text: Strings.text("AddAnotherConfig")
            font: Theme.bodyStrongFont
            color: Theme.textPrimary
            verticalAlignment: Text.AlignVCenter
            Layout.leftMargin: Theme.spacingSmall
            Layout.preferredHeight: Theme.controlHeight + Theme.spacingSmall
        }
        ListView {
            id: menuRepeater
            objectName: "menuRepeater"
            model: root.viewModel ? root.viewModel.menuItems : []
            spacing: Theme.spacing
            clip: true
            topMargin: KitLayout.cardLift
            // More kinds than the list shows.
            readonly property bool goesOn: contentHeight + topMargin > height + 1
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            // More kinds than the window's height: the bar stays to say the list goes on; none while all fit.
            ScrollBar.vertical: ScrollBar {
                id: kindsBar
                objectName: "kindsScrollBar"
                policy: menuRepeater.goesOn ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                // Beside the cards, not the room above them.
                topInset: menuRepeater.topMargin
                topPadding: padding + menuRepeater.topMargin
            }

            delegate: CardControl {
                id: card
                required property int modelData
                objectName: "menuItem" + modelData
                // Leaves the scroll bar its room when the list goes on (its width is the style's).
                width: ListView.view.width - (kindsBar.visible ? kindsBar.width : 0) // qmllint disable unqualified
                // Grows for a description that needs a second line.
                height: Math.max(64, implicitContentHeight + topPadding + bottomPadding)
                Accessible.name: Connectors.title(modelData)
                // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                onClicked: root.choose(modelData) // qmllint disable unqualified
                contentItem: RowLayout {
                    spacing: Theme.spacing + Theme.spacingSmall
                    ConnectorGlyph {
                        connectorType: card.modelData
                        size: 36
                        Layout.leftMargin: Theme.spacingSmall
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            textFormat: Text.PlainText
                            text: Connectors.title(card.modelData)
                            font: Theme.bodyStrongFont
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "description"
                            text: Connectors.description(card.modelData)
                            font: Theme.captionFont
                            color: Theme.textSecondary
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
