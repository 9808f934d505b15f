import QtQuick 2.9

// The deferred copy of a bound value that the 2.2 composites edit: it follows the model one turn
// of the event loop later, with `ignore` set while it takes the value, and `send` writes a value
// out when it differs.
QtObject {
    id: shadow

    property var syncSource
    property string syncProperty: ""
    readonly property bool bound: syncSource !== undefined && syncSource !== null && syncProperty !== ""
    readonly property var incoming: bound ? syncSource[syncProperty] : ""
    property var value: ""
    property bool ignore: false

    signal sent()

    function copyIn() {
        if (incoming === value)
            return
        ignore = true
        value = incoming
        ignore = false
    }
    function send(outgoing) {
        if (bound && syncSource[syncProperty] !== outgoing)
            syncSource[syncProperty] = outgoing
        sent()
    }

    onIncomingChanged: if (bound && incoming !== value) Qt.callLater(copyIn)
    Component.onCompleted: if (bound) Qt.callLater(copyIn)
}
