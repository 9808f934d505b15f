import QtQuick 2.12
import QtQuick.Controls 2.12

// A 24 by 24 image button of the panels and popups.
Item {
    id: button

    property string image
    property string tooltip

    signal clicked
    signal rightClicked

    width: 24
    height: 24

    Image {
        anchors.centerIn: parent
        source: "images/%1-%2.png".arg(button.image)
                .arg(area.pressed ? "pressed" : area.containsMouse ? "hover" : "normal")
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse.button === Qt.RightButton ? button.rightClicked() : button.clicked()
        onWheel: wheel.accepted = true
        ToolTip.text: button.tooltip
        ToolTip.visible: button.tooltip !== "" && containsMouse && !pressed
        ToolTip.delay: 1000
        ToolTip.timeout: 5000
    }
}
