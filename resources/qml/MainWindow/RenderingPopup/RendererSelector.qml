import QtQuick 2.12
import VantrelUI 2.1

// The first page of the render popup: one button per renderer.
Item {
    property var popup
    readonly property string title: qsTranslate("Rendering", "Select Rendering Engine")

    Column {
        anchors.centerIn: parent
        spacing: 8

        Repeater {
            model: popup.app.rendering.renderers

            Button {
                objectName: "renderer" + index
                width: 400
                height: 32
                text: modelData
                onClicked: popup.selectRenderer(index)
            }
        }
    }
}
