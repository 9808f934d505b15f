import QtQuick 2.12

// Step 2 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Quorvel Window Layout")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step2.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "There are properties panels at the left, scene preview in the middle and dieline import/export buttons at the bottom right of the Quorvel window. You can rotate and zoom the scene with your mouse.")
        }
    }
}
