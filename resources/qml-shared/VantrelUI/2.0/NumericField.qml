import QtQuick 2.9
import VantrelUI 2.0

// A text field for numbers: its validator reads a decimal comma, clamps to [from, to] and
// formats with `precision` decimals; Up and Down, and the wheel while focused, step the value.
// A number is rounded from its first seven significant digits, so that a length held in single
// precision (4.535 held as 4.53499985) shows as the same length held in double precision.
// The field shows the model value × `syncValueScale`. What it writes lies within [`syncFrom`,
// `syncTo`], the bounds in the model's unit, and a text at a shown bound writes that bound
// itself: the rounding of the shown text never carries a value out of range. A bound field never
// writes for an empty or invalid text: version 2.0 puts the last accepted text back, and so does
// a bound 2.1 field, while an unbound 2.1 field accepts the empty text and shows its placeholder.
TextField {
    id: field

    property real from: -Number.MAX_VALUE
    property real to: Number.MAX_VALUE
    property int precision: 1
    property real step: -1
    property real syncValueScale: 1.0
    property real syncFrom: from / syncValueScale
    property real syncTo: to / syncValueScale

    function __validate(n, unbounded) {
        if (__v21 && n === "")
            return ""
        if (typeof n === "string")
            n = n.replace(",", ".")
        if (isNaN(parseFloat(n)) || isNaN(n - 0))
            return ""
        if (!unbounded)
            n = Math.min(Math.max(n, from), to)
        if (__v21 ? precision < 0 : precision === -1)
            return n
        return Number(Number(n).toPrecision(7)).toFixed(precision)
    }

    acceptValidator: function(n, unbounded) {
        var v = __validate(n, unbounded)
        // null refuses the text: a bound field keeps its value instead of writing 0.
        return v === "" && !unbounded && syncSource !== undefined && syncSource !== null
               && syncProperty !== "" ? null : v
    }
    __syncOf: function(value) {
        if (__v21 && value === "")
            return ""
        return __validate(value * syncValueScale, true)
    }
    __writeAccepted: function() {
        if (acceptedText === "")
            return
        var value = acceptedText === __validate(to) ? syncTo
                  : acceptedText === __validate(from) ? syncFrom
                  : Math.min(Math.max(+acceptedText / syncValueScale, syncFrom), syncTo)
        var current = syncSource[syncProperty]
        if (__v21 ? value !== current : value != current)
            syncSource[syncProperty] = value
    }

    // d: +1 up, -1 down, 0 for a wheel turn without vertical delta.
    function __stepBy(d) {
        var s = step !== -1 ? step
              : (__v21 ? precision > 0 : precision !== -1) ? Math.pow(10, -precision) : 1
        var t = acceptValidator(text)
        if (t === "" || t === null || t === undefined)
            t = acceptedText
        t = acceptValidator(Math.min(Math.max(+t + s * d, from), to))
        if (t === null || t === undefined)
            return
        __setAccepted(t)
        text = t
    }

    Keys.onUpPressed: __stepBy(1)
    Keys.onDownPressed: __stepBy(-1)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: {
            if (!field.activeFocus) {
                wheel.accepted = false
                return
            }
            field.__stepBy(wheel.angleDelta.y > 0 ? 1 : wheel.angleDelta.y < 0 ? -1 : 0)
        }
    }
}
