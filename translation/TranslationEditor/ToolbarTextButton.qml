import QtQuick 2.9
import QtQuick.Controls 2.15
import VantrelUI 2.0

// A text button of the editor's toolbar: white bold text on a rounded tint.
Button {
    id: control

    implicitHeight: 24
    padding: 8
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    font.family: Theme.availableFontName(["Arial", "Helvetica", "Verdana"])
    font.pixelSize: 12
    font.bold: true

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 4
        color: !control.enabled ? Theme.disabledTint
             : control.activeFocus ? (control.pressed ? Theme.activeTintPressed
                                      : control.hovered ? Theme.activeTintHover : Theme.activeTint)
             : (control.pressed ? Theme.inactiveTintPressed
                : control.hovered ? Theme.inactiveTintHover : Theme.inactiveTint)
    }
}
