import QtQuick 2.12

// The main page's popup title, as the popup queue's pages find it beside them.
Text {
    font.pixelSize: 24
    color: "white"
}
