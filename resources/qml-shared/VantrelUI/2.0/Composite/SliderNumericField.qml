import QtQuick 2.9
import VantrelUI 2.0

// A label with a numeric field and its units, and a slider under them that follows the field.
// Version 2.1 builds on this file.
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
    property string units: ""
    property real sliderFrom: from
    property real sliderTo: to
    property int verticalSpacing: 8
    readonly property alias label: label
    readonly property alias numericField: field
    readonly property alias slider: slider

    property bool __v21: false
    property bool __live: true
    property string __placeholderText: ""

    signal accepted()
    function accept(text) {
        return field.accept(text)
    }
    function __focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    implicitWidth: Math.max(label.implicitWidth + field.width + unitsLabel.width, slider.implicitWidth)
    implicitHeight: slider.y + slider.height

    QtObject {
        id: priv
        property bool silent: false
    }

    Label {
        id: label
        text: ""
        anchors.left: parent.left
        anchors.top: parent.top
        width: Math.max(0, control.width - field.width - unitsLabel.width)

        MouseArea {
            anchors.fill: parent
            enabled: control.__v21
            onClicked: control.__focusField()
        }
    }
    NumericField {
        id: field
        __v21: control.__v21
        anchors.right: unitsLabel.left
        anchors.baseline: label.baseline
        flat: true
        horizontalAlignment: TextInput.AlignRight
        rightPadding: 0
        background: null
        precision: 2
        step: 0.1
        from: 0
        to: 100
        placeholderText: control.__placeholderText
        width: Math.min(80, control.__v21 ? implicitWidth : contentWidth + leftPadding)
        onAccepted: control.accepted()
        onAcceptedTextChanged: {
            if (acceptedText === "")
                return
            // The slider takes the value without answering it.
            var value = Math.min(Math.max(+acceptedText, slider.from), slider.to)
            if (value !== slider.value) {
                priv.silent = true
                slider.value = value
            }
        }
    }
    Text {
        id: unitsLabel
        anchors.right: parent.right
        anchors.baseline: label.baseline
        text: control.units !== "" ? " " + control.units : ""
        width: control.units !== "" ? implicitWidth : 0
        font.family: "Arial"
        font.pixelSize: 12
        color: control.enabled ? Theme.labelColor : Theme.disabledTint

        MouseArea {
            anchors.fill: parent
            onClicked: control.__focusField()
        }
    }
    Slider {
        id: slider
        anchors.left: parent.left
        anchors.right: parent.right
        y: label.height + control.verticalSpacing
        from: control.sliderFrom
        to: control.sliderTo
        onValueChanged: {
            if (priv.silent) {
                priv.silent = false
                return
            }
            if (control.__live)
                field.accept(value)
            else
                field.text = field.acceptValidator(value)
        }
        onPressedChanged: {
            if (!pressed && !control.__live)
                field.accept(value)
        }
    }
}
