import QtQuick 2.12

// Step 4 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Send/Receive Buttons")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: 160
            sourceSize.height: 2 * height
            fillMode: Image.PreserveAspectFit
            source: "Step4.svg"
        }

        Paragraph {
            text: qsTranslate("Welcome", "These buttons let you import (receive) and export (send) dielines to various destinations. This includes Adobe Illustrator, Online Generator, SVG files etc. The buttons work with the currently selected dieline.")
        }
    }
}
