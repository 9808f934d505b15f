import QtQuick 2.12

// Step 2 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Quorvel Window Layout")
    picture: "Step2.svg"
    text: qsTranslate("Welcome", "There are properties panels at the left, scene preview in the middle and dieline import/export buttons at the bottom right of the Quorvel window. You can rotate and zoom the scene with your mouse.")
}
