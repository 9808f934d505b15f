import QtQuick 2.12
import QtGraphicalEffects 1.0

// One card per running dieline operation, right-aligned, showing what it does.
Column {
    id: column

    property var operations: []

    spacing: 8

    Repeater {
        model: column.operations

        Item {
            anchors.right: parent.right
            width: Math.min(description.implicitWidth + 16, column.width)
            height: Math.min(description.implicitHeight + 16, 58)

            Rectangle {
                id: card
                anchors.fill: parent
                color: "#F0F0F0"
                radius: 4
            }

            DropShadow {
                anchors.fill: card
                source: card
                verticalOffset: 4
                radius: 16
                samples: 33
                color: Qt.rgba(0, 0, 0, 0.15)
                z: -1
            }

            Text {
                id: description
                anchors.fill: parent
                anchors.margins: 8
                text: modelData.description
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.pixelSize: 12
                color: "#17181A"
            }
        }
    }
}
