import QtQuick 2.12

// Step 6 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Sending Dielines")
    picture: "Step6.svg"
    text: qsTranslate("Welcome", "Click the top button to send the currently selected dieline to Adobe Illustrator or export it to SVG file (file package) for further editing. You can then load the updated dieline back using the <b>Receive</b> button below.")
}
