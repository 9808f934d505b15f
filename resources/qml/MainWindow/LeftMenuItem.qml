import QtQuick 2.12
import VantrelUI 2.1

// One icon of the left menu: green and tinted while its panel is shown, green while hovered.
Item {
    id: item

    property string image
    property bool active: false

    signal clicked

    width: 48
    height: 48

    Rectangle {
        anchors.fill: parent
        color: Theme.accent
        opacity: 0.2
        visible: item.active
    }

    Image {
        anchors.centerIn: parent
        source: "images/%1%2.png".arg(item.image).arg(item.active || area.containsMouse ? "-green" : "")
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            forceActiveFocus()
            item.clicked()
        }
    }
}
