import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0
import VantrelUI 2.1

// A round accent-coloured button with a 24 by 24 image in its middle.
Item {
    id: button

    property string image
    property string tooltip

    signal clicked
    signal rightClicked

    width: 32
    height: 32

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: 16
        color: !button.enabled ? Theme.disabledTint
             : area.pressed ? Theme.activeTintPressed
             : area.containsMouse ? Theme.activeTintHover : Theme.activeTint
    }

    DropShadow {
        anchors.fill: disc
        source: disc
        verticalOffset: 4
        radius: 16
        samples: 33
        color: Qt.rgba(0, 0, 0, 0.15)
        z: -1
    }

    Image {
        anchors.centerIn: parent
        width: 24
        height: 24
        source: button.image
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
