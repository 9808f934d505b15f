import QtQuick 2.9
import VantrelUI 2.0

// A colour swatch; a click asks for a new colour.
Button {
    id: control

    property color color: Theme.surface
    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: __bound ? syncSource[syncProperty] : undefined
    readonly property bool __bound: syncSource !== undefined && syncSource !== null && syncProperty !== ""
    // The default colour is a binding, set while the well is made, maybe after the bound value was
    // taken: only the changes after that are written back.
    property bool __made: false

    text: ""
    padding: 0
    implicitWidth: 24
    implicitHeight: 24

    function __take() {
        if (__bound && syncValue !== undefined && !Qt.colorEqual(syncValue, color))
            color = syncValue
    }
    onSyncValueChanged: __take()
    Component.onCompleted: {
        __made = true
        __take()
    }
    onColorChanged: {
        if (__made && __bound && !Qt.colorEqual(syncSource[syncProperty], color))
            syncSource[syncProperty] = color
    }
    onClicked: {
        var chosen = Ui.openColorDialog(color)
        if (chosen !== undefined)
            color = chosen
    }

    contentItem: Item {}
    background: Rectangle {
        radius: 4
        color: control.enabled ? control.color : Theme.disabledTint
        border.width: 2
        border.color: control.enabled ? Theme.inactiveTint : Theme.disabledTint
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
