import QtQuick 2.12
import VantrelUI 2.1

// One dieline of the selector: its thumbnail and name, a frame while selected and the
// favourite star.
Item {
    id: item

    property string name
    property url thumbnail
    property bool selected: false
    property bool favorite: false

    signal clicked()
    signal doubleClicked()
    signal favoriteClicked()

    MouseArea {
        anchors.fill: parent
        onClicked: item.clicked()
        onDoubleClicked: item.doubleClicked()
    }

    Rectangle {
        objectName: "selectionFrame"
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: Theme.activeTint
        visible: item.selected
    }

    Item {
        anchors.fill: parent
        anchors.margins: 10

        Item {
            id: thumbnailArea
            width: parent.width
            height: parent.height - 20

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: Theme.placeholderBack
                visible: image.status !== Image.Ready
            }

            Image {
                id: image
                objectName: "thumbnail"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: item.thumbnail
            }

            Text {
                anchors.centerIn: parent
                visible: image.status === Image.Error
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10
                color: Theme.errorText
                text: qsTranslate("Generator", "ERROR\nLOADING\nIMAGE")
            }
        }

        Label {
            objectName: "dielineName"
            y: thumbnailArea.height
            width: parent.width
            height: 20
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: item.name
        }
    }

    FavoriteButton {
        objectName: "favoriteButton"
        x: parent.width - width - 4
        y: 4
        checked: item.favorite
        onClicked: item.favoriteClicked()
    }
}
