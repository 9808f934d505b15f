import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import VantrelUI 2.1

// The texts of TextProblemsPage.qml with the room they need: every one reads whole, also the
// one below the scroll view's fold and a long label that wraps between its words.
Item {
    width: 320
    height: 240

    Label {
        x: 10
        y: 10
        width: 300
        text: "A label far too long for its width"
    }

    Item {
        x: 10
        y: 36
        width: 200
        height: 20
        clip: true

        Label {
            text: "A text cut by its box"
            elide: Text.ElideNone
        }
    }

    Item {
        x: 10
        y: 62
        width: 300
        height: Math.max(roomyBox.height, wrapped.height)

        Label {
            id: wrapped
            anchors.left: parent.left
            anchors.right: roomyBox.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: "A label that wraps between its words"
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
        }

        ComboBox {
            id: roomyBox
            anchors.right: parent.right
            width: 110
            model: ["Off"]
        }
    }

    Controls.ScrollView {
        x: 10
        y: 110
        width: 300
        height: 100
        contentWidth: availableWidth
        clip: true

        Column {
            width: 300
            spacing: 8

            Repeater {
                model: 6

                Label {
                    text: "Row " + (index + 1)
                }
            }

            Item {
                width: 300
                height: fittingBox.height

                Label {
                    anchors.left: parent.left
                    anchors.right: fittingBox.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Scrolled out of view"
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                }

                ComboBox {
                    id: fittingBox
                    anchors.right: parent.right
                    width: 110
                    model: ["Off"]
                }
            }
        }
    }
}
