import QtQuick 2.12
import VantrelUI 2.1

// One Illustrator installation: its name with a check box, its bundle path below. A click
// anywhere flips the choice.
Rectangle {
    id: item

    property string name
    property string path
    property bool installed

    implicitHeight: column.implicitHeight + 2 * 8 + 4
    color: Theme.itemBack
    radius: 4

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: item.installed = !item.installed
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        CheckBox {
            objectName: "installedBox"
            width: parent.width
            text: item.name
            font.pixelSize: 16
            font.bold: true
            syncSource: item
            syncProperty: "installed"
        }

        Label {
            width: parent.width
            text: item.path
            font.pixelSize: 10
        }
    }
}
