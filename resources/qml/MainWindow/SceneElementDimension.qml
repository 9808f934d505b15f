import QtQuick 2.12
import VantrelUI 2.1

// One measured size of an element: its name, the value with its unit's decimals, rounded as the
// numeric fields round ("---" while it is negative, that is not measured yet) and its unit.
Item {
    id: row

    property real value: -1
    property int precision: 2
    property string name
    property string units

    implicitHeight: nameLabel.implicitHeight

    Label {
        id: nameLabel
        anchors.left: parent.left
        anchors.right: valueLabel.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.name
    }

    Label {
        id: valueLabel
        objectName: "dimensionValue"
        anchors.right: unitsLabel.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 50
        horizontalAlignment: Text.AlignRight
        color: Theme.textPrimary
        text: row.value < 0 ? "---" : Number(row.value.toPrecision(7)).toFixed(row.precision)
    }

    Label {
        id: unitsLabel
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.units
    }
}
