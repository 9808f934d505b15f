import QtQuick 2.9
import VantrelUI 2.0

// A label, a flat numeric field and its units in one row. Version 2.1 builds on this file.
Item {
    id: control

    property alias title: label.text
    property alias text: field.text
    property alias from: field.from
    property alias to: field.to
    property alias precision: field.precision
    property alias step: field.step
    property alias acceptValidator: field.acceptValidator
    readonly property alias acceptedText: field.acceptedText
    property alias syncSource: field.syncSource
    property alias syncProperty: field.syncProperty
    readonly property alias syncValue: field.syncValue
    property alias syncValueScale: field.syncValueScale
    property alias syncFrom: field.syncFrom
    property alias syncTo: field.syncTo
    property string units: ""
    readonly property alias label: label
    readonly property alias numericField: field

    property bool __v21: false
    property string __placeholderText: ""

    signal accepted()
    function accept(text) {
        return field.accept(text)
    }
    function __focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    implicitWidth: label.implicitWidth + field.width + unitsLabel.width + 7
    implicitHeight: label.implicitHeight

    Label {
        id: label
        text: ""
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, control.width - field.width - unitsLabel.width - 7)

        MouseArea {
            anchors.fill: parent
            enabled: control.__v21
            onClicked: control.__focusField()
        }
    }
    NumericField {
        id: field
        __v21: control.__v21
        anchors.left: label.right
        anchors.baseline: label.baseline
        flat: true
        horizontalAlignment: TextInput.AlignRight
        rightPadding: 0
        background: null
        precision: 2
        step: 0.1
        placeholderText: control.__placeholderText
        width: Math.min(80, control.__v21 ? implicitWidth : contentWidth + leftPadding)
        onAccepted: control.accepted()
    }
    Text {
        id: unitsLabel
        anchors.left: field.right
        anchors.baseline: label.baseline
        text: " " + control.units
        visible: control.units !== ""
        width: visible ? implicitWidth : 0
        font.family: "Arial"
        font.pixelSize: 12
        color: control.enabled ? Theme.labelColor : Theme.disabledTint

        MouseArea {
            anchors.fill: parent
            onClicked: control.__focusField()
        }
    }
}
