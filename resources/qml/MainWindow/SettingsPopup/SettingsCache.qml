import QtQuick 2.12

// The settings as the popup edits them: each key is read from the application's settings on
// first use and kept here; only commit() writes them back, every key read included.
QtObject {
    id: cache

    property var values: ({})

    // How the popup shows lengths, by the "Units" value kept here.
    readonly property var unitKeys: ["points", "mm", "cm", "inches"]
    property int unitIndex: 0
    readonly property string unitName: ["pt", "mm", "cm", "in"][unitIndex]
    readonly property int unitPrecision: [2, 2, 3, 3][unitIndex]
    readonly property real unitStep: [1, 1, 0.1, 0.1][unitIndex]
    readonly property real pointsPerUnit: [1, 2.83465, 28.3465, 72][unitIndex]

    function get(key, def) {
        if (!values.hasOwnProperty(key)) {
            values[key] = app.settings.get(key, def)
            if (key === "Units")
                updateUnits()
        }
        return values[key]
    }

    function set(key, value) {
        values[key] = value
        if (key === "Units")
            updateUnits()
    }

    function commit() {
        for (var key in values)
            app.settings.set(key, values[key])
    }

    function updateUnits() {
        unitIndex = Math.max(0, unitKeys.indexOf(String(get("Units", "cm"))))
    }

    Component.onCompleted: updateUnits()
}
