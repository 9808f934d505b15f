import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

// A small switch to the right of its text.
T.CheckBox {
    id: control

    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: __bound ? syncSource[syncProperty] : undefined
    readonly property bool __bound: syncSource !== undefined && syncSource !== null && syncProperty !== ""

    text: "checkbox"
    // The font of a label.
    font.family: "Arial"
    font.pixelSize: 12
    padding: 0
    spacing: 6
    // A text too long for the box wraps, and the box grows to hold its lines.
    implicitHeight: label.lineCount > 1 ? label.implicitHeight : 12
    implicitWidth: contentItem.implicitWidth

    function __take() {
        if (__bound && syncValue !== undefined && syncValue !== checked)
            checked = syncValue
    }
    onSyncValueChanged: __take()
    Component.onCompleted: __take()
    onCheckedChanged: {
        if (__bound && syncSource[syncProperty] !== checked)
            syncSource[syncProperty] = checked
    }

    indicator: Rectangle {
        id: track
        readonly property color tint: !control.enabled ? Theme.disabledTint
            : control.checkState !== Qt.Unchecked ? (control.pressed ? Theme.activeTintPressed : Theme.activeTint)
            : (control.pressed ? Theme.inactiveTintPressed : Theme.inactiveTint)
        width: 20
        height: 12
        radius: 10
        x: label.lineCount > 1 ? control.width - width
                               : Math.max(control.width - width,
                                          label.implicitWidth - label.rightPadding + control.spacing)
        y: (control.height - height) / 2
        color: tint

        Rectangle {
            id: knob
            width: 8
            height: 8
            radius: 4
            y: 2
            x: control.checkState === Qt.Checked ? track.width - width - 2
             : control.checkState === Qt.PartiallyChecked ? (track.width - width) / 2 : 2
            color: Theme.checkBoxIndicator
            Behavior on x { NumberAnimation { duration: 100 } }

            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 2
                color: track.tint
                opacity: control.checkState === Qt.PartiallyChecked ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }
        }
    }

    contentItem: Label {
        id: label
        text: control.text
        font: control.font
        verticalAlignment: Text.AlignVCenter
        rightPadding: 20 + control.spacing
        enabled: control.enabled
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
}
