import QtQuick 2.12

// Step 4 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Send/Receive Buttons")
    picture: "Step4.svg"
    text: qsTranslate("Welcome", "These buttons let you import (receive) and export (send) dielines to various destinations. This includes Adobe Illustrator, Online Generator, SVG files etc. The buttons work with the currently selected dieline.")
}
