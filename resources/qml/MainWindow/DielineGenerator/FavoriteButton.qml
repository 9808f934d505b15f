import QtQuick 2.12

// A star that marks a favourite dieline.
Image {
    id: button

    property bool checked: false

    signal clicked()

    width: 16
    height: 16
    source: "images/favorite-%1-%2.png".arg(checked ? "checked" : "unchecked")
                                       .arg(area.pressed ? "pressed" : area.containsMouse ? "hover" : "normal")

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
