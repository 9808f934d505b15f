import QtQuick 2.12
import QtGraphicalEffects 1.0
import VantrelUI 2.1

// One card per running dieline operation, right-aligned, showing what it does, how far a
// transfer has come and a button that cancels it.
Column {
    id: column

    property var operations: []

    spacing: 8

    Repeater {
        model: column.operations

        Item {
            // An operation reports its progress from 0 to 1, or -1 while it does not know.
            readonly property real progress: modelData.progress === undefined ? -1
                                                                               : modelData.progress
            readonly property bool cancellable: typeof modelData.cancel === "function"

            anchors.right: parent.right
            width: Math.min(description.implicitWidth + 16 + cancelButton.width, column.width)
            height: Math.min(description.implicitHeight + 16, 58)

            Rectangle {
                id: card
                anchors.fill: parent
                color: Theme.cardBack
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
                anchors.rightMargin: 8 + cancelButton.width
                text: modelData.description
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.textPrimary
            }
        
            Rectangle {
                objectName: "operationProgress"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 2
                height: 2
                width: (parent.width - 4) * Math.max(0, Math.min(1, parent.progress))
                visible: parent.progress >= 0
                color: Theme.operationProgress
            }

            Text {
                id: cancelButton
                objectName: "operationCancel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: parent.cancellable ? 24 : 0
                visible: parent.cancellable
                horizontalAlignment: Text.AlignHCenter
                text: "\u2715"
                font.pixelSize: 12
                color: cancelArea.containsMouse ? Theme.textPrimary : Theme.textInactive

                MouseArea {
                    id: cancelArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: modelData.cancel()
                }
            }
        }
    }
}
