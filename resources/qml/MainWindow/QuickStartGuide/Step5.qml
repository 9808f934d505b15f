import QtQuick 2.12

// Step 5 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Receiving Dielines")
    picture: "Step5.svg"
    text: qsTranslate("Welcome", "Click the bottom button to select the dieline source. Quorvel will pull the dieline and make or update the currently selected element. Quorvel remembers the last source you used and don't ask you again. Right click the button to change the source.")
}
