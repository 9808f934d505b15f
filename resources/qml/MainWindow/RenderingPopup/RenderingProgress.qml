import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import Quorvel 1.0

// The render popup's last page: the render's progress, its picture so far and its log. Its
// button stops a running render and closes the popup.
Item {
    id: page

    property var popup
    property var renderer
    // Set when the button stopped the render.
    property bool stopped: false
    property string title: qsTranslate("Rendering", "Rendering...")
    readonly property int closePolicy: Popup.NoAutoClose

    function log(text) {
        console.log("RENDERER: %1".arg(text))
        // Its paths break only after their separators; the popup never cuts a line.
        logText.insert(logText.length, Ui.wrappedAtSeparators(text) + "\n")
        logText.cursorPosition = logText.length
    }

    function done(ok) {
        button.text = qsTranslate("Rendering", "Close")
        title = ok ? qsTranslate("Rendering", "Rendering Finished")
                   : stopped ? qsTranslate("Rendering", "Rendering Stopped")
                             : qsTranslate("Rendering", "Rendering Failed")
    }

    function stop() {
        if (renderer.running) {
            console.log("Stopping renderer...")
            stopped = true
            renderer.stop()
            console.log("Renderer stopped")
        }
        popup.close()
    }

    // Fits the preview to the render's aspect inside its area.
    function sizePreview() {
        if (previewArea.width <= 0 || previewArea.height <= 0)
            return
        var r = renderer.width / renderer.height
        if (r > previewArea.width / previewArea.height) {
            preview.width = Math.min(0.95 * previewArea.width, renderer.width)
            preview.height = preview.width / r
        } else {
            preview.height = Math.min(0.95 * previewArea.height, renderer.height)
            preview.width = preview.height * r
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 24

        ProgressBar {
            objectName: "renderProgress"
            Layout.fillWidth: true
            implicitHeight: 8
            from: 0
            to: 1
            value: page.renderer.progress
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 24

            Item {
                id: previewArea
                Layout.preferredWidth: 250
                Layout.fillHeight: true
                onWidthChanged: page.sizePreview()
                onHeightChanged: page.sizePreview()

                ImageItem {
                    id: preview
                    objectName: "renderPreview"
                    anchors.centerIn: parent
                    image: page.renderer.image
                }
            }

            ScrollView {
                objectName: "renderLogView"
                Layout.fillWidth: true
                Layout.fillHeight: true

                TextArea {
                    id: logText
                    objectName: "renderLog"
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    placeholderText: qsTranslate("Rendering", "Rendering log goes here...")
                    font.pixelSize: 10
                    background: null
                }
            }
        }

        Button {
            id: button
            objectName: "renderStop"
            Layout.alignment: Qt.AlignHCenter
            text: qsTranslate("Rendering", "Cancel")
            onClicked: page.stop()
        }
    }

    Component.onCompleted: {
        sizePreview()
        renderer.log.connect(log)
        renderer.done.connect(done)
        console.log("Starting renderer...")
        renderer.start()
        console.log("Rendering started")
    }
    Component.onDestruction: {
        if (renderer) {
            renderer.log.disconnect(log)
            renderer.done.disconnect(done)
        }
    }
}
