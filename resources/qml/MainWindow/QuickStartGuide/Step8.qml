import QtQuick 2.12

// Step 8 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Export Panel")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step8.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "Once the scene is ready, use <b>Export Panel</b> to export the scene into a 3D model or render it as a 2D image. Quorvel supports multiple export formats and various rendering options.")
        }
    }
}
