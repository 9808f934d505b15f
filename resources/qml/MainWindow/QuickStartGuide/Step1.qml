import QtQuick 2.12

// Step 1 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "Welcome to Quorvel")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Paragraph {
            text: qsTranslate("Welcome", "Quorvel lets you fold flat dielines up into 3D objects. You load a dieline, get it folded, then export or render it. Simple.")
        }

        Paragraph {
            text: qsTranslate("Welcome", "This quick start guide shows the main controls and features of Quorvel and takes just about a minute to complete. Have a look even if you used a previous version before.")
        }

        Paragraph {
            text: qsTranslate("Welcome", "Now click the <b>Next</b> button at the bottom right corner to start.")
        }
    }
}
