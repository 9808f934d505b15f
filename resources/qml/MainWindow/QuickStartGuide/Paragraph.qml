import QtQuick 2.12

// A paragraph of the guide; <b> marks bold words.
Text {
    width: parent.width
    font.pixelSize: 16
    lineHeightMode: Text.FixedHeight
    lineHeight: 24
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    color: "#17181A"
}
