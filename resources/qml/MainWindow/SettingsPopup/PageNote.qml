import QtQuick 2.12
import VantrelUI 2.1

// A page's small grey note.
Text {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    font.family: "Arial"
    font.pixelSize: 11
    color: Theme.textNote
}
