import QtQuick 2.12

// Step 5 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Receiving Dielines")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step5.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "Click the bottom button to select the dieline source. Quorvel will pull the dieline and make or update the currently selected element. Quorvel remembers the last source you used and don't ask you again. Right click the button to change the source.")
        }
    }
}
