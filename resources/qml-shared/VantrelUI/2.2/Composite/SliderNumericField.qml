import QtQuick 2.9
import VantrelUI 2.1

// A title, a numeric field and its units above a slider, over a deferred copy of the bound value
// (see LabelNumericField 2.2). Neither the field nor the slider sends an empty or invalid value.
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
    property real sliderFrom: from
    property real sliderTo: to

    function selectAll() {
        field.selectAll()
    }

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    QtObject {
        id: priv
        property bool pending: false
        property bool updating: false

        function request() {
            if (pending)
                return
            pending = true
            Qt.callLater(update)
        }
        function update() {
            updating = true
            slider.from = control.sliderFrom
            slider.to = control.sliderTo
            var value = shadow.incoming * control.syncValueScale
            slider.value = isNaN(value) ? slider.from
                                        : Math.min(Math.max(value, control.sliderFrom), control.sliderTo)
            updating = false
            pending = false
        }
    }

    SyncShadow {
        id: shadow
        syncSource: control.syncSource
        syncProperty: control.syncProperty
        onIncomingChanged: priv.request()
        onSent: priv.request()
    }

    onSyncValueScaleChanged: priv.request()
    onSliderFromChanged: priv.request()
    onSliderToChanged: priv.request()
    Component.onCompleted: priv.request()

    Column {
        id: column
        anchors.fill: parent
        spacing: 4

        Row {
            id: row
            width: column.width
            spacing: 4

            Label {
                text: control.title
                width: Math.max(0, row.width - field.width - unitsLabel.width - 2 * row.spacing)
                height: field.height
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
                height: field.height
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
        Slider {
            id: slider
            width: column.width
            focusPolicy: Qt.NoFocus
            onValueChanged: {
                if (!priv.updating)
                    shadow.send(value / control.syncValueScale)
            }
        }
    }
}
