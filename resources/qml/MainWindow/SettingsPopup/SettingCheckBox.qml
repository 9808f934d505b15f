import QtQuick 2.12
import VantrelUI 2.1

// A yes-or-no setting: its text with the switch at the right end of the row. Reads the key
// once made, then writes each change.
CheckBox {
    id: box

    property var settings
    property string key
    property bool defaultValue
    // Shown checked; the key is neither read nor written.
    property bool forcedOn: false
    property bool __ready: false

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    objectName: key
    width: parent ? parent.width : implicitWidth
    font.family: "Arial"
    font.pixelSize: 12

    onCheckedChanged: {
        if (__ready && !forcedOn)
            settings.set(key, checked)
    }

    Component.onCompleted: {
        if (forcedOn) {
            checked = true
        } else {
            var stored = settings.get(key, defaultValue)
            checked = asBool(stored)
            if (stored !== checked)
                settings.set(key, checked)
        }
        __ready = true
    }
}
