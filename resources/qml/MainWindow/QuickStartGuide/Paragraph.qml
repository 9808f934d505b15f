import QtQuick 2.12
import VantrelUI 2.1

// A paragraph of the guide; <b> marks bold words.
Text {
    width: parent.width
    font.pixelSize: 16
    lineHeightMode: Text.FixedHeight
    lineHeight: 24
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    color: Theme.textPrimary
}
