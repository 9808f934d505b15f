import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0

// A 24 by 24 image button over the preview; a toggle button shows its active image while
// `active` is set.
Item {
    id: button

    property string image
    property string tooltip
    property bool toggle: false
    property bool active: false
    readonly property string look: area.pressed ? "pressed"
                                   : toggle && (active || area.containsMouse) ? "active"
                                   : !toggle && area.containsMouse ? "hover" : "normal"

    signal clicked
    signal rightClicked

    width: 24
    height: 24

    Image {
        id: picture
        anchors.centerIn: parent
        source: "images/%1-%2.png".arg(button.image).arg(button.look)
    }

    DropShadow {
        anchors.fill: picture
        source: picture
        verticalOffset: 4
        radius: 16
        samples: 33
        color: Qt.rgba(0, 0, 0, 0.15)
        z: -1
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
