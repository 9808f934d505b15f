import QtQuick 2.12

// Step 7 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Scene Panel")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step7.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "You can have multiple dielines in scene. Use <b>Scene Panel</b> at the left to list the dielines, edit, hide or move them. Also, here you change the currently selected element that is used by the send/receive buttons.")
        }
    }
}
