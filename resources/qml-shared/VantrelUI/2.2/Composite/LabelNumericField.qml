import QtQuick 2.9
import VantrelUI 2.1

// A title, a numeric field and its units. The field edits a deferred copy of the bound value, so
// a model change made by the field itself comes back once and never loops, and an empty model
// value shows the placeholder. An empty text is never sent.
FocusScope {
    id: control

    property string title: ""
    property string placeholderText: ""
    property string units: ""
    property real from: 0
    property real to: 100
    property int precision: 2
    property real step: 0.1
    property var syncSource
    property string syncProperty: ""
    property real syncValueScale: 1.0

    function selectAll() {
        field.selectAll()
    }

    implicitWidth: row.implicitWidth
    implicitHeight: field.implicitHeight

    SyncShadow {
        id: shadow
        syncSource: control.syncSource
        syncProperty: control.syncProperty
    }

    Row {
        id: row
        anchors.fill: parent
        spacing: 4

        Label {
            text: control.title
            width: Math.max(0, row.width - field.width - unitsLabel.width - 2 * row.spacing)
            height: row.height
            verticalAlignment: Text.AlignVCenter
        }
        NumericField {
            id: field
            focus: true
            width: Math.min(100, implicitWidth)
            flat: true
            horizontalAlignment: TextInput.AlignRight
            rightPadding: 0
            background: null
            syncSource: shadow
            syncProperty: "value"
            syncValueScale: control.syncValueScale
            from: control.from
            to: control.to
            precision: control.precision
            step: control.step
            placeholderText: control.placeholderText
            onAcceptedTextChanged: {
                if (!shadow.ignore && acceptedText !== "")
                    shadow.send(parseFloat(acceptedText) / control.syncValueScale)
            }
        }
        Label {
            id: unitsLabel
            text: control.units
            visible: control.units !== ""
            width: visible ? implicitWidth : 0
            height: row.height
            verticalAlignment: Text.AlignVCenter
            color: control.enabled ? Theme.labelColor : Theme.disabledTint

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    field.forceActiveFocus()
                    field.selectAll()
                }
            }
        }
    }
}
