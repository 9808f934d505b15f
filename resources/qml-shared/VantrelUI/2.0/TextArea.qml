import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

T.TextArea {
    id: control

    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, background ? background.implicitWidth : 0)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, background ? background.implicitHeight : 0)
    selectByMouse: true
    persistentSelection: true
    font.family: Theme.availableFontName(["Courier New", "Courier", "Fixed", "monospace"])
    font.pixelSize: 12
    color: enabled ? Theme.textFieldText : Theme.textFieldTextDisabled
    selectionColor: activeFocus ? Theme.activeTint : Theme.inactiveTint
    selectedTextColor: Theme.selectionTextColor

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 150
        radius: 4
        color: control.enabled ? Theme.textFieldBack : Theme.textFieldBackDisabled
        border.width: 1
        border.color: control.enabled ? Theme.textFieldBorder : Theme.textFieldBorderDisabled
    }

    Text {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: Theme.textFieldTextPlaceholder
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: control.verticalAlignment
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
    }

    TextContextMenu {
        target: control
    }
}
