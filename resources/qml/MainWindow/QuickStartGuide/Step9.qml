import QtQuick 2.12

// Step 9 of the quick-start guide.
Rectangle {
    readonly property string title: qsTranslate("Welcome", "That's All!")

    color: "white"

    Column {
        width: parent.width
        spacing: 16

        Paragraph {
            text: qsTranslate("Welcome", "Great, you are now ready to start using Quorvel!")
        }

        Paragraph {
            text: qsTranslate("Welcome", "Start with a sample <b>Pizza Box</b> dieline by adding it with the <b>Receive</b> button, then send it to your vector editor, edit there and load back.")
        }

        Paragraph {
            text: qsTranslate("Welcome", "Use links at the <b>Help</b> menu to access tutorials and get more information about the software.")
        }

        Paragraph {
            text: qsTranslate("Welcome", "Good luck :)")
        }
    }
}
