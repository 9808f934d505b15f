import QtQuick 2.12

// The settings as the popup edits them: each key is read from the application's settings on
// first use and kept here; only commit() writes them back, every key read included.
QtObject {
    id: cache

    property var values: ({})
    // The values as read, or as the pages showed them once loaded, or as last written: what
    // `edited()` compares with.
    property var unedited: ({})

    // How the popup shows lengths, by the "Units" value kept here.
    property var unit: app.unitOf("points")
    readonly property string unitName: unit.name
    readonly property int unitPrecision: unit.precision
    readonly property real unitStep: unit.step
    readonly property real pointsPerUnit: unit.pointsPerUnit

    function get(key, def) {
        if (!values.hasOwnProperty(key)) {
            values[key] = app.settings.get(key, def)
            unedited[key] = values[key]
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

    // Writes the keys to the settings file, all or none; false when the file could not be
    // written, which is reported: the settings then hold their values as before, and the
    // cache its edits.
    function commit() {
        if (!app.settings.setValues(values))
            return false
        markUnedited()
        return true
    }

    // Whether a value differs from what `unedited` holds for it.
    function edited() {
        for (var key in values) {
            if (JSON.stringify(values[key]) !== JSON.stringify(unedited[key]))
                return true
        }
        return false
    }

    // The values held now count as no edit: the pages' reading of stored values, a write.
    function markUnedited() {
        unedited = JSON.parse(JSON.stringify(values))
    }

    function updateUnits() {
        unit = app.unitOf(get("Units", "cm"))
    }

    Component.onCompleted: updateUnits()
}
