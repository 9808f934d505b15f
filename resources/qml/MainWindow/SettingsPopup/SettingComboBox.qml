import QtQuick 2.12
import VantrelUI 2.1

// A setting chosen from a list: a label with a combo box on the right, 150 px wide or as wide as
// its longest entry needs. `values` are
// stored (the texts shown, unless given); a stored value that is not among them, by `sameValue`,
// shows the first entry. Reads the key once made, then writes each change.
Item {
    id: row

    property var settings
    property string key
    property alias title: label.text
    property var model: []
    property var values: model
    property string defaultValue
    // Whether the stored value means the entry's value: other spellings of one value.
    property var sameValue: function (stored, value) { return String(stored) === value }
    readonly property alias currentIndex: combo.currentIndex
    readonly property alias currentText: combo.currentText
    readonly property alias comboBox: combo
    property bool __ready: false

    // Shows `value`, or the first entry when it is not in the list.
    function select(value) {
        var index = 0
        for (var i = 0; i < values.length; ++i) {
            if (sameValue(value, values[i])) {
                index = i
                break
            }
        }
        combo.currentIndex = index
    }

    objectName: key
    width: parent ? parent.width : implicitWidth
    implicitHeight: combo.implicitHeight

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: combo.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    ComboBox {
        id: combo
        anchors.right: parent.right
        width: Math.max(150, fittingWidth)
        model: row.model
        onCurrentIndexChanged: {
            if (row.__ready && currentIndex >= 0)
                row.settings.set(row.key, row.values[currentIndex])
        }
    }

    Component.onCompleted: {
        var stored = settings.get(key, defaultValue)
        select(stored)
        if (combo.currentIndex >= 0 && stored !== values[combo.currentIndex])
            settings.set(key, values[combo.currentIndex])
        __ready = true
    }
}
