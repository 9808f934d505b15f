import QtQuick 2.9
import VantrelUI 2.1

// One problem of the list: its number and title with the severity's icon, its description and
// the link to its tutorial.
Rectangle {
    id: row
    objectName: "problem-" + index

    property var presenter

    readonly property bool current: ListView.isCurrentItem
    readonly property color textColor: current ? Theme.textOnWarning : Theme.labelColor

    width: ListView.view ? ListView.view.width : 0
    height: content.implicitHeight + 12
    radius: 4
    color: current ? Theme.warningBack : Theme.cardBack

    MouseArea {
        anchors.fill: parent
        onClicked: {
            row.ListView.view.currentIndex = index
            row.ListView.view.forceActiveFocus()
        }
    }

    Column {
        id: content
        x: 6
        y: 6
        width: row.width - 12
        spacing: 2

        Item {
            width: content.width
            height: Math.max(title.implicitHeight, icon.visible ? icon.height : 0)

            Text {
                id: title
                anchors.left: parent.left
                anchors.right: icon.visible ? icon.left : parent.right
                wrapMode: Text.Wrap
                font.family: "Arial"
                font.pixelSize: 12
                font.bold: true
                color: row.textColor
                text: "%1. %2".arg(index + 1).arg(modelData.title)
            }

            Image {
                id: icon
                anchors.right: parent.right
                visible: modelData.severity > 0
                source: visible ? "../images/problem-%1%2.png"
                                  .arg(modelData.severity === 2 ? "error" : "warning")
                                  .arg(row.current ? "-selected" : "")
                                : ""
            }
        }

        Text {
            width: content.width
            wrapMode: Text.Wrap
            font.family: "Arial"
            font.pixelSize: 12
            color: row.textColor
            text: modelData.text
        }

        Text {
            objectName: "readMore"
            visible: modelData.link !== ""
            font.family: "Arial"
            font.pixelSize: 12
            font.underline: true
            color: row.textColor
            text: qsTranslate("Editor", "Read more...")

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    row.presenter.selectedProblem = index
                    Ui.openUrl(modelData.link,
                               qsTranslate("Editor", "The page about this problem could not be opened. Its address:"))
                }
            }
        }
    }
}
