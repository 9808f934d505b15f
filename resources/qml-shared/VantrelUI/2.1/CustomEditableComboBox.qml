import QtQuick 2.9
import VantrelUI 2.1

// A text field with a drop-down button whose menu the page shows itself: a click on the button,
// or the Down key, asks for it at a global position.
TextField {
    id: control

    signal aboutToShowMenu(var pos)

    readonly property color __tint: !enabled ? Theme.comboBoxBackDisabled
                                   : button.pressed ? Theme.comboBoxBackPressed : Theme.comboBoxBack

    rightPadding: 32
    background: Rectangle {
        implicitWidth: 100
        radius: 4
        color: control.enabled ? Theme.textFieldBack : Theme.textFieldBackDisabled
        border.width: control.flat ? 0 : 1
        border.color: control.__tint
    }

    Keys.onDownPressed: aboutToShowMenu(mapToGlobal(0, height))

    Rectangle {
        x: control.width - width
        y: (control.height - height) / 2
        width: 24
        height: 24
        radius: 4
        color: control.__tint

        Rectangle {
            width: parent.width / 2
            height: parent.height
            color: parent.color
        }
        Image {
            anchors.centerIn: parent
            source: control.enabled ? "resources/combo-indicator-enabled.png"
                                    : "resources/combo-indicator-disabled.png"
        }
        MouseArea {
            id: button
            anchors.fill: parent
            onClicked: control.aboutToShowMenu(parent.mapToGlobal(0, parent.height))
        }
    }
}
