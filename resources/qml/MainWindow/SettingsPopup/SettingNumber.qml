import QtQuick 2.12
import VantrelUI.Composite 2.1

// A numeric setting: label, field and units in one row, the default as placeholder. A stored
// value that is not a number shows `invalidValue`, others are clamped to the field's range;
// either way the key then holds what is shown. Writes each change after that.
LabelNumericField {
    id: row

    property var settings
    property string key
    property real defaultValue
    property real invalidValue: defaultValue
    // The number as stored; the field shows it times `syncValueScale`.
    property real value
    property bool __ready: false

    function asNumber(stored) {
        if (typeof stored === "number")
            return stored
        if (typeof stored === "string" && stored.trim() !== "")
            return Number(stored)
        return NaN
    }

    objectName: key
    width: parent ? parent.width : implicitWidth
    precision: 0
    placeholderText: Number(defaultValue * syncValueScale).toFixed(Math.max(0, precision))
    syncSource: row
    syncProperty: "value"

    onValueChanged: {
        if (__ready)
            settings.set(key, value)
    }

    Component.onCompleted: {
        var stored = settings.get(key, defaultValue)
        var number = asNumber(stored)
        if (!isFinite(number))
            number = invalidValue
        if (number * syncValueScale < from)
            number = from / syncValueScale
        else if (number * syncValueScale > to)
            number = to / syncValueScale
        value = number
        if (stored !== number)
            settings.set(key, number)
        __ready = true
    }
}
