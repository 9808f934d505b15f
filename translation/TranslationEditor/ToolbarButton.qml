import QtQuick 2.9
import QtQuick.Controls 2.15
import QtGraphicalEffects 1.12
import VantrelUI 2.0

// An image button of the editor's toolbar, tinted by its state, with its title as tool-tip.
// Without a title it is a thin vertical separator.
AbstractButton {
    id: control

    property string title: ""
    property url image

    implicitWidth: title === "" ? 1 : 32
    implicitHeight: 48
    enabled: title !== ""
    hoverEnabled: true
    padding: 0

    ToolTip.visible: title !== "" && hovered
    ToolTip.text: title
    ToolTip.delay: 1000
    ToolTip.timeout: 5000

    background: Rectangle {
        color: Theme.toolbarButtonBack
        visible: control.title === ""
    }

    contentItem: Item {
        visible: control.title !== ""

        Image {
            id: icon
            anchors.centerIn: parent
            source: control.image
            visible: false
        }
        ColorOverlay {
            anchors.fill: icon
            source: icon
            color: !control.enabled ? Theme.disabledTint
                 : control.checked ? Theme.activeTint
                 : control.pressed ? Theme.activeTintPressed
                 : control.hovered ? Theme.activeTintHover
                 : Theme.inactiveTint
        }
    }
}
