import QtQuick 2.12

// Step 8 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Export Panel")
    picture: "Step8.svg"
    text: qsTranslate("Welcome", "Once the scene is ready, use <b>Export Panel</b> to export the scene into a 3D model or render it as a 2D image. Quorvel supports multiple export formats and various rendering options.")
}
