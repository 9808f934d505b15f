import QtQuick 2.12
import QtQuick.Controls 2.12
import VantrelUI 2.1

// One choice of the pull and push popups: a bold text that lights up under the mouse.
Item {
    id: button

    property string text
    property string tooltip

    signal clicked

    implicitHeight: label.implicitHeight + 18

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: area.containsMouse && button.enabled ? Theme.accentHoverBack : "transparent"
    }

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 9
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideMiddle
        font.bold: true
        text: button.text
        color: !button.enabled ? Theme.textDimmed
             : area.pressed ? Theme.activeTintPressed
             : area.containsMouse ? Theme.accent : Theme.textPrimary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (button.enabled)
                button.clicked()
        }
        ToolTip.text: button.tooltip
        ToolTip.visible: button.tooltip !== "" && containsMouse && !pressed
        ToolTip.delay: 200
        ToolTip.timeout: 5000
    }
}
