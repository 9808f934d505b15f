import QtQuick 2.9
import VantrelUI.Composite 2.2

// LabelNumericField in the application's display unit: `app.unitsScale`, `app.unitsName` and
// `app.unitsPrecision`; bounds are given in model units, `step` in display units.
FocusScope {
    id: control

    property var syncSource
    property string syncProperty: ""
    property string title: ""
    property real from: 0
    property real to: 100
    property int extraPrecision: 0
    property real step: 0.1
    property string placeholderText: ""

    function selectAll() {
        inner.selectAll()
    }

    implicitWidth: inner.implicitWidth
    implicitHeight: inner.implicitHeight

    LabelNumericField {
        id: inner
        anchors.fill: parent
        focus: true
        syncSource: control.syncSource
        syncProperty: control.syncProperty
        title: control.title
        placeholderText: control.placeholderText
        syncValueScale: app.unitsScale
        units: app.unitsName
        from: control.from * app.unitsScale
        to: control.to * app.unitsScale
        precision: app.unitsPrecision + control.extraPrecision
        step: control.step
    }
}
