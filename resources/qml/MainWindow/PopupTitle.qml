import QtQuick 2.12

// A popup's title above it: white 24 px text over a black copy one pixel right and down.
Item {
    property string text

    implicitWidth: title.implicitWidth + 1
    implicitHeight: title.implicitHeight + 1

    Text {
        x: 1
        y: 1
        text: parent.text
        font: title.font
        color: "black"
    }

    Text {
        id: title
        text: parent.text
        font.pixelSize: 24
        color: "white"
    }
}
