import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

// A rounded track filled from its start up to the position; no handle.
T.Slider {
    id: control

    readonly property bool __horizontal: orientation === Qt.Horizontal

    padding: 0
    implicitWidth: background.implicitWidth
    implicitHeight: __horizontal ? 8 : background.implicitHeight

    background: Rectangle {
        implicitWidth: control.__horizontal ? 200 : 8
        implicitHeight: control.__horizontal ? 8 : 200
        radius: (control.__horizontal ? height : width) / 2
        color: control.enabled ? Theme.sliderBack : Theme.disabledTint

        Rectangle {
            visible: control.enabled
            radius: parent.radius
            color: Theme.slider
            width: control.__horizontal ? control.position * parent.width : parent.width
            height: control.__horizontal ? parent.height : control.position * parent.height
            y: control.__horizontal ? 0 : parent.height - height
        }
    }
}
