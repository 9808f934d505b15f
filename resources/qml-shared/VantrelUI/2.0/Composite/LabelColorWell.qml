import QtQuick 2.9
import VantrelUI 2.0

// A label and a colour well in one row.
Item {
    id: control

    property alias title: label.text
    property alias color: well.color
    property alias syncSource: well.syncSource
    property alias syncProperty: well.syncProperty
    readonly property alias syncValue: well.syncValue
    readonly property alias label: label
    readonly property alias colorWell: well

    implicitWidth: row.implicitWidth
    implicitHeight: well.implicitHeight

    Row {
        id: row
        anchors.fill: parent
        spacing: 4

        Label {
            id: label
            text: ""
            width: Math.max(0, row.width - well.width - row.spacing)
            height: row.height
            verticalAlignment: Text.AlignVCenter
        }
        ColorWell {
            id: well
        }
    }
}
