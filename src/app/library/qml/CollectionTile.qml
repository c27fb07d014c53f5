import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Library

// A library tile of the home page: the library's picture, with its name over the picture's blurred foot
// when titleVisible (the setting), or (slim) a compact button with the kind's icon and the name.
// Without a picture the tile shows the kind's icon as a placeholder. Click opens the library.
CardControl {
    id: card

    property var item: null
    property bool slim: false
    property bool titleVisible: true
    property bool coverReady: false
    readonly property bool coverShown: !slim && coverReady
    readonly property string mark: item && item.icon !== "" ? item.icon : "Folder"

    padding: slim ? Theme.spacing : 0
    onClicked: if (item) item.activateCommand.execute()
    Accessible.name: item ? item.name : ""

    contentItem: Item {
        // Asked and decoded at the pixels shown. Under the name the picture fades into a blurred copy
        // of itself with a light tint, drawn into the picture when it is decoded; without the name it is
        // the plain cover.
        Loader {
            anchors.fill: parent
            sourceComponent: card.titleVisible ? blurCover : basicCover
        }
        KitIcon {
            objectName: "placeholder"
            anchors.centerIn: parent
            visible: !card.slim && !card.coverShown
            name: card.mark
            size: Math.max(24, parent.height * 0.3)
            color: Theme.textSecondary
            opacity: 0.6
        }
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: card.slim ? undefined : parent.bottom
            anchors.verticalCenter: card.slim ? parent.verticalCenter : undefined
            anchors.margins: Theme.spacing
            spacing: Theme.spacing
            visible: card.slim || card.titleVisible

            KitIcon {
                objectName: "kindIcon"
                visible: card.slim
                name: card.mark
                color: Theme.textSecondary
            }
            Label {
                textFormat: Text.PlainText
                objectName: "name"
                Layout.fillWidth: true
                text: card.item ? card.item.name : ""
                font: Theme.bodyStrongFont
                color: card.coverShown ? "white" : Theme.textPrimary
                elide: Text.ElideRight
            }
        }
    }

    // The loader above takes these: a tile makes only the cover it shows.
    Component {
        id: blurCover
        FootImage {
            objectName: "cover"
            visible: card.coverShown // qmllint disable unqualified
            blurFoot: true
            source: !card.item || card.slim || width <= 0 ? "" // qmllint disable unqualified
                    : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover // qmllint disable unqualified
            onStatusChanged: card.coverReady = status === ImageEx.Ready // qmllint disable unqualified
        }
    }
    Component {
        id: basicCover
        BasicCoverImage {
            objectName: "cover"
            visible: card.coverShown // qmllint disable unqualified
            source: !card.item || card.slim || width <= 0 ? "" // qmllint disable unqualified
                    : card.item.coverAt ? card.item.coverAt(Math.ceil(width * Screen.devicePixelRatio)) : card.item.cover // qmllint disable unqualified
            onStatusChanged: card.coverReady = status === ImageEx.Ready // qmllint disable unqualified
        }
    }
}
