import QtQuick 2.12

// A page's small grey note.
Text {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    font.family: "Arial"
    font.pixelSize: 11
    color: "#C8CACF"
}
