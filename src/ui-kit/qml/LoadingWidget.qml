import QtQuick
import RarezoRurozo.Kit
import QtQuick.Controls
import QtQuick.Layouts

// The loading placeholder of a page or panel: a spinning ring above a short text.
LayoutItem {
    id: root

    property string text

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: Theme.spacing
        KitBusyIndicator {
            running: root.visible
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            textFormat: Text.PlainText
            text: root.text
            visible: text.length > 0
            font: Theme.bodyFont
            color: Theme.textSecondary
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
