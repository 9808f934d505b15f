import QtQuick 2.12
import VantrelUI 2.1

// One recent project in the open-project popup.
Rectangle {
    id: item

    property string name

    signal clicked

    height: 24
    radius: 4
    color: area.containsMouse ? Theme.accentHoverBack : "transparent"

    Text {
        anchors.fill: parent
        leftPadding: 8
        rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        text: item.name
        elide: Text.ElideMiddle
        font.pixelSize: 12
        color: area.containsMouse ? Theme.accent : Theme.textPrimary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: item.clicked()
    }
}
