import QtQuick 2.12

// A popup's title above it: white 24 px text over a black copy one pixel right and down. A
// title that `wraps` breaks its words within its width, for names that come from elsewhere.
Item {
    id: popupTitle

    property string text
    property bool wraps: false

    implicitWidth: title.implicitWidth + 1
    implicitHeight: title.implicitHeight + 1

    Text {
        x: 1
        y: 1
        width: title.width
        text: parent.text
        font: title.font
        wrapMode: title.wrapMode
        color: "black"
    }

    Text {
        id: title
        width: popupTitle.wraps ? popupTitle.width - 1 : implicitWidth
        text: parent.text
        font.pixelSize: 24
        wrapMode: popupTitle.wraps ? Text.WordWrap : Text.NoWrap
        color: "white"
    }
}
