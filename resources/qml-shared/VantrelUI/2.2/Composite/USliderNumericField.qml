import QtQuick 2.9
import VantrelUI.Composite 2.2

// SliderNumericField in the application's display unit (see ULabelNumericField).
FocusScope {
    id: control

    property var syncSource
    property string syncProperty: ""
    property string title: ""
    property real from: 0
    property real to: 100
    property int extraPrecision: 0
    property real step: 0.1
    property real sliderFrom: from
    property real sliderTo: to

    function selectAll() {
        inner.selectAll()
    }

    implicitWidth: inner.implicitWidth
    implicitHeight: inner.implicitHeight

    SliderNumericField {
        id: inner
        anchors.fill: parent
        focus: true
        syncSource: control.syncSource
        syncProperty: control.syncProperty
        title: control.title
        syncValueScale: app.unitsScale
        units: app.unitsName
        from: control.from * app.unitsScale
        to: control.to * app.unitsScale
        sliderFrom: control.sliderFrom * app.unitsScale
        sliderTo: control.sliderTo * app.unitsScale
        precision: app.unitsPrecision + control.extraPrecision
        step: control.step
    }
}
