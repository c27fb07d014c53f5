import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup

// The stored configurations, most recently opened first; a search box replaces the header once
// there are many.
Item {
    id: root

    property StartupPageViewModel viewModel
    readonly property bool searching: viewModel && viewModel.searchKeyword.length > 0

    // The card of one configuration (ConnectorConfigItemControl), loaded by URL so that the list
    // still works while the card is missing.
    Component {
        id: cardComponent
        Loader {
            required property var modelData
            width: ListView.view ? ListView.view.width - Theme.spacingSmall : 0
            height: item ? (item as Item).implicitHeight : 0
            source: Qt.resolvedUrl("ConnectorConfigItemControl.qml")
            onLoaded: {
                item.width = Qt.binding(() => width)
                if ("viewModel" in item) item.viewModel = modelData
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        RowLayout {
            id: splitHeader
            objectName: "splitHeader"
            visible: root.viewModel && !root.viewModel.isLotsOfConfigs
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.controlHeight + Theme.spacingSmall
            Label {
                textFormat: Text.PlainText
                text: Strings.text("MyConfig")
                font: Theme.bodyStrongFont
                color: Theme.textPrimary
                Layout.leftMargin: Theme.spacingSmall
                Layout.fillWidth: true
            }
        }
        TextField {
            id: searchBox
            objectName: "searchBox"
            visible: root.viewModel && root.viewModel.isLotsOfConfigs
            placeholderText: Strings.text("FindYourConfig")
            text: root.viewModel ? root.viewModel.searchKeyword : ""
            onTextChanged: if (root.viewModel && root.viewModel.searchKeyword !== text) root.viewModel.searchKeyword = text
            selectByMouse: true
            // Even paddings: the style's deeper bottom one leaves the typed line no room at this height.
            topPadding: Theme.spacing
            bottomPadding: Theme.spacing
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.controlHeight + Theme.spacingSmall
            Keys.onEscapePressed: text = ""
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: configRepeater
                objectName: "configRepeater"
                anchors.fill: parent
                // The lift's room above the first card, the list that much higher: a hovered card
                // rises out of its place, and the list clips; at rest the cards stay where they were.
                anchors.topMargin: -KitLayout.cardLift
                topMargin: KitLayout.cardLift
                visible: root.viewModel && !root.viewModel.isConfigsEmpty && !root.searching
                model: root.viewModel ? root.viewModel.configs : []
                spacing: Theme.spacing
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: cardComponent
            }
            ListView {
                id: searchRepeater
                objectName: "searchRepeater"
                anchors.fill: parent
                // As the list above.
                anchors.topMargin: -KitLayout.cardLift
                topMargin: KitLayout.cardLift
                visible: root.searching
                model: root.viewModel ? root.viewModel.searchResult : []
                spacing: Theme.spacing
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: cardComponent
            }
            LoadingWidget {
                anchors.centerIn: parent
                visible: root.viewModel && root.viewModel.isLoading
                text: Strings.text("Loading")
            }
            EmptyHolder {
                objectName: "emptyHolder"
                anchors.fill: parent
                visible: root.viewModel && root.viewModel.isConfigsEmpty && !root.viewModel.isLoading
                title: Strings.text("NoConfig")
                description: Strings.text("NoConfigDescription")
            }
            EmptyHolder {
                objectName: "noResultHolder"
                anchors.fill: parent
                visible: root.viewModel && root.viewModel.isNoSearchResult && root.searching
                title: Strings.text("NoConfigFind")
            }
        }
    }
}
