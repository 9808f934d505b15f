import QtQuick 2.12
import VantrelUI 2.1

// A text button of the file panel; a `link` button opens a web page and says so with a small
// arrow after its text.
Button {
    id: control

    property bool link: false

    leftPadding: 9
    rightPadding: 9
    topPadding: 9
    bottomPadding: 9
    font.family: Theme.availableFontName(["Arial", "Helvetica", "Verdana", "serif"])
    font.pixelSize: 13
    font.bold: true

    contentItem: Item {
        implicitWidth: label.implicitWidth + (linkImage.visible ? linkImage.width + 4 : 0)
        implicitHeight: 20

        Text {
            id: label
            width: Math.min(implicitWidth, parent.width - (linkImage.visible ? linkImage.width + 4 : 0))
            height: parent.height
            text: control.text
            font: control.font
            color: control.hovered ? Theme.accent : Theme.textPrimary
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: 20
        }

        Image {
            id: linkImage
            anchors.left: label.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            source: "images/link-mini.png"
            visible: control.link
        }
    }

    background: Rectangle {
        implicitWidth: 40
        radius: 4
        color: control.hovered ? Theme.accentHoverBack : "transparent"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
