import QtQuick 2.12

// Step 6 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Sending Dielines")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step6.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "Click the top button to send the currently selected dieline to Adobe Illustrator or export it to SVG file (file package) for further editing. You can then load the updated dieline back using the <b>Receive</b> button below.")
        }
    }
}
