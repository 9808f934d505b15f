import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import QtGraphicalEffects 1.0
import VantrelUI 2.0

// A square box to the left of its text; `inverted` draws it white with an accented mark, for
// rows drawn on the accent colour.
T.CheckBox {
    id: control

    property bool inverted: false
    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: __bound ? syncSource[syncProperty] : undefined
    readonly property bool __bound: syncSource !== undefined && syncSource !== null && syncProperty !== ""

    text: "checkbox"
    // The font of a label.
    font.family: "Arial"
    font.pixelSize: 12
    padding: 0
    spacing: 8
    // A text too long for the box wraps, and the box grows to hold its lines.
    implicitHeight: Math.max(16, contentItem.implicitHeight)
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
        width: 16
        height: 16
        radius: 4
        y: (control.height - height) / 2
        color: !control.enabled ? Theme.disabledTint
             : control.inverted ? (control.pressed ? Theme.inactiveClassicCheckBoxBackPressed : Theme.surface)
             : control.checkState !== Qt.Unchecked ? (control.pressed ? Theme.activeTintPressed : Theme.activeTint)
             : (control.pressed ? Theme.inactiveClassicCheckBoxBackPressed : Theme.inactiveClassicCheckBoxBack)

        Image {
            id: mark
            anchors.centerIn: parent
            source: "resources/classic-checkbox-check-white.png"
            visible: control.checkState === Qt.Checked && !control.inverted
        }
        ColorOverlay {
            anchors.fill: mark
            source: mark
            color: Theme.activeTint
            visible: control.checkState === Qt.Checked && control.inverted
        }
        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 1
            color: control.inverted ? Theme.activeTint : Theme.surface
            visible: control.checkState === Qt.PartiallyChecked
        }
    }

    contentItem: Label {
        text: control.text
        font: control.font
        verticalAlignment: Text.AlignVCenter
        leftPadding: 16 + control.spacing
        enabled: control.enabled
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }
}
