import QtQuick 2.9
import QtQuick.Controls 2.15

// One cell of a message row: a single clipped line of plain text in which line breaks and tabs
// show as \n and \t; hovering shows the whole text.
Text {
    id: cell

    property string fullText: ""

    text: fullText.replace(/\n/g, "\\n").replace(/\t/g, "\\t")
    textFormat: Text.PlainText
    maximumLineCount: 1
    clip: true
    rightPadding: 8
    font.pixelSize: 12
    verticalAlignment: Text.AlignVCenter

    MouseArea {
        id: hover
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
    }

    ToolTip.visible: hover.containsMouse && fullText !== ""
    ToolTip.text: fullText
    ToolTip.delay: 1000
    ToolTip.timeout: 5000
}
