import QtQuick 2.12

// Step 3 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Left Panel")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step3.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "You can switch between the properties panels using the buttons at the left. Here you can open projects, edit elements, setup camera, export and render scene, and much more.")
        }
    }
}
