import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import VantrelUI 2.1

// Texts the user cannot read whole, one of each kind: elided, cut off by the box that clips
// it, run into by the combo box beside it, and the same run-in below a scroll view's fold.
Item {
    width: 320
    height: 240

    Label {
        objectName: "elided"
        x: 10
        y: 10
        width: 80
        text: "A label far too long for its width"
    }

    Item {
        x: 10
        y: 36
        width: 90
        height: 20
        clip: true

        Label {
            objectName: "clipped"
            text: "A text cut by its box"
            elide: Text.ElideNone
        }
    }

    // A label whose one word is wider than the room the combo box leaves it.
    Item {
        x: 10
        y: 62
        width: 200
        height: overlapBox.height

        Label {
            objectName: "overlapped"
            anchors.left: parent.left
            anchors.right: overlapBox.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Overlappedbyneighbour label"
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
        }

        ComboBox {
            id: overlapBox
            anchors.right: parent.right
            width: 110
            model: ["Off"]
        }
    }

    Controls.ScrollView {
        x: 10
        y: 110
        width: 200
        height: 100
        contentWidth: availableWidth
        clip: true

        Column {
            width: 200
            spacing: 8

            Repeater {
                model: 6

                Label {
                    text: "Row " + (index + 1)
                }
            }

            Item {
                width: 200
                height: scrolledBox.height

                Label {
                    objectName: "overlappedBelowTheFold"
                    anchors.left: parent.left
                    anchors.right: scrolledBox.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Scrolledoutofview label"
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                }

                ComboBox {
                    id: scrolledBox
                    anchors.right: parent.right
                    width: 110
                    model: ["Off"]
                }
            }
        }
    }
}
