import QtQuick 2.12

// Step 7 of the quick-start guide.
PictureStep {
    title: qsTranslate("Welcome", "Scene Panel")
    picture: "Step7.svg"
    text: qsTranslate("Welcome", "You can have multiple dielines in scene. Use <b>Scene Panel</b> at the left to list the dielines, edit, hide or move them. Also, here you change the currently selected element that is used by the send/receive buttons.")
}
