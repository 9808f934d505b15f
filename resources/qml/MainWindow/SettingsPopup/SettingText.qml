import QtQuick 2.12
import VantrelUI 2.1

// A text setting: a label of 150 px or more and a frameless right-aligned field filling the
// row. A longer title takes the width it needs while the field keeps 100 px, and wraps beyond.
// The text is written to the settings when the field commits it: on Return, Enter, when the
// field loses focus and when OK commits the popup's fields.
Item {
    id: row

    property var settings
    property string key
    property alias title: label.text
    property string defaultValue
    property alias placeholderText: field.placeholderText
    readonly property alias field: field

    function confirm() {
        settings.set(key, field.text)
    }

    objectName: key
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(field.implicitHeight, label.height)

    Label {
        id: label
        width: Math.max(150, Math.min(implicitWidth, row.width - 100))
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }

    TextField {
        id: field
        anchors.left: label.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        horizontalAlignment: TextInput.AlignRight
        onAccepted: row.confirm()
    }

    Component.onCompleted: {
        var stored = settings.get(key, defaultValue)
        field.text = stored === undefined || stored === null ? "" : String(stored)
        if (stored !== field.text)
            settings.set(key, field.text)
    }
}
