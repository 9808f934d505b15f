import QtQuick 2.12

// Step 3 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Left Panel")
    picture: "Step3.svg"
    text: qsTranslate("Welcome", "You can switch between the properties panels using the buttons at the left. Here you can open projects, edit elements, setup camera, export and render scene, and much more.")
}
