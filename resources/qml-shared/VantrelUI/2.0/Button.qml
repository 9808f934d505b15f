import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

// The focused button is the accented one.
T.Button {
    id: control

    text: "button"
    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    bottomPadding: 4
    // A text too long for the button wraps, and the button grows to hold its lines; one line
    // keeps the fixed height, so that the button does not move while its text is laid out.
    implicitHeight: contentItem.lineCount > 1
                    ? Math.max(32, contentItem.implicitHeight + topPadding + bottomPadding) : 32
    implicitWidth: Math.max(background ? background.implicitWidth : 0,
                            contentItem.implicitWidth + leftPadding + rightPadding)
    font.family: Theme.availableFontName(["Arial", "Helvetica", "Verdana"])
    font.pixelSize: 12
    font.bold: true

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.buttonText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }

    background: Rectangle {
        implicitWidth: 40
        radius: 4
        color: !control.enabled ? Theme.disabledTint
             : control.pressed ? (control.activeFocus ? Theme.activeTintPressed : Theme.inactiveTintPressed)
             : control.hovered ? (control.activeFocus ? Theme.activeTintHover : Theme.inactiveTintHover)
             : (control.activeFocus ? Theme.activeTint : Theme.inactiveTint)
    }
}
