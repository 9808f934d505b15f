import QtQuick 2.9
import VantrelUI 2.1

// A label above a combo box.
Item {
    id: control

    property alias title: label.text
    property alias currentIndex: combo.currentIndex
    readonly property alias currentText: combo.currentText
    property alias editable: combo.editable
    property alias model: combo.model
    property alias textRole: combo.textRole
    property alias toolTipRole: combo.toolTipRole
    property alias toolTipModel: combo.toolTipModel
    property alias acceptValidator: combo.acceptValidator
    property alias syncSource: combo.syncSource
    property alias syncProperty: combo.syncProperty
    readonly property alias syncValue: combo.syncValue
    readonly property alias label: label
    readonly property alias comboBox: combo
    property real spacing: 8

    signal accepted()
    signal activated(int index)

    implicitWidth: Math.max(label.implicitWidth, combo.implicitWidth)
    implicitHeight: combo.y + combo.height

    Label {
        id: label
        text: ""
        width: control.width
    }
    ComboBox {
        id: combo
        y: label.height + control.spacing
        width: Math.max(control.width, 2 * height)
        onAccepted: control.accepted()
        onActivated: control.activated(index)
    }
}
