import QtQuick 2.12
import VantrelUI 2.1
import VantrelUI.Composite 2.1

// The render popup's options: size, passes, background and where the image goes.
Item {
    id: page

    property var popup
    property var renderer
    // Set by "Start" while no output is chosen.
    property bool highlightOutput: false
    readonly property string title: qsTranslate("Rendering", "Rendering Options")
    readonly property color __fileLabelColor: renderer.file ? Theme.labelColor
                                                            : Qt.lighter(Theme.labelColor, 2)

    function fileName(path) {
        return path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1)
    }

    function chooseOutput() {
        var path = Ui.saveFileDialog(qsTranslate("Rendering", "Select output image file"),
                                     renderer.output, popup.app.rendering.imageFormats)
        if (path !== "")
            renderer.output = path
    }

    function start() {
        Fields.commitEdits(page)
        if (renderer.clipboard || (renderer.file && renderer.output !== ""))
            popup.startRendering()
        else
            highlightOutput = true
    }

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            width: 400
            text: qsTranslate("Rendering", "Resolution")
            font.bold: true
        }

        LabelNumericField {
            objectName: "renderWidth"
            width: 400
            title: qsTranslate("Rendering", "Width")
            units: qsTranslate("Rendering", "px")
            from: 128
            to: 4096
            precision: 0
            step: 100
            syncSource: page.renderer
            syncProperty: "width"
        }

        LabelNumericField {
            objectName: "renderHeight"
            width: 400
            title: qsTranslate("Rendering", "Height")
            units: qsTranslate("Rendering", "px")
            from: 128
            to: 4096
            precision: 0
            step: 100
            syncSource: page.renderer
            syncProperty: "height"
        }

        Label {
            width: 400
            height: 32
            verticalAlignment: Text.AlignBottom
            text: qsTranslate("Rendering", "Parameters")
            font.bold: true
        }

        LabelNumericField {
            objectName: "renderPasses"
            width: 400
            title: qsTranslate("Rendering", "Passes")
            from: 1
            to: 10000
            precision: 0
            step: 10
            syncSource: page.renderer
            syncProperty: "passes"
        }

        CheckBox {
            objectName: "renderTransparent"
            width: 400
            text: qsTranslate("Rendering", "Transparent background")
            syncSource: page.renderer
            syncProperty: "transparent"
        }

        Label {
            objectName: "outputLabel"
            width: 400
            height: 32
            verticalAlignment: Text.AlignBottom
            text: qsTranslate("Rendering", "Output")
            font.bold: true
            color: page.highlightOutput ? Theme.attentionText : Theme.labelColor
        }

        Item {
            width: 400
            height: outputColumn.height

            Rectangle {
                objectName: "outputHighlight"
                anchors.fill: parent
                anchors.margins: -8
                radius: 4
                color: Theme.attentionBack
                visible: page.highlightOutput
            }

            Column {
                id: outputColumn
                width: parent.width
                spacing: 8

                CheckBox {
                    objectName: "renderClipboard"
                    width: 400
                    text: qsTranslate("Rendering", "Copy result to clipboard")
                    syncSource: page.renderer
                    syncProperty: "clipboard"
                    onCheckedChanged: page.highlightOutput = false
                }

                CheckBox {
                    objectName: "renderFile"
                    width: 400
                    text: qsTranslate("Rendering", "Save result to file")
                    syncSource: page.renderer
                    syncProperty: "file"
                    onCheckedChanged: page.highlightOutput = false
                }

                Row {
                    width: 400
                    height: 16

                    Label {
                        id: outputFileNameLabel
                        objectName: "outputFileNameLabel"
                        width: Math.max(100, implicitWidth)
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Rendering", "Output file name")
                        color: page.__fileLabelColor
                    }

                    Label {
                        objectName: "outputFileName"
                        width: parent.width - outputFileNameLabel.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.renderer.output !== "" ? page.fileName(page.renderer.output)
                                                          : qsTranslate("Rendering", "Click to set")
                        color: page.__fileLabelColor
                        font.underline: page.renderer.file

                        MouseArea {
                            anchors.fill: parent
                            enabled: page.renderer.file
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.chooseOutput()
                        }
                    }
                }
            }
        }

        Item {
            width: 400
            height: 64 - parent.spacing
        }

        Button {
            objectName: "renderStart"
            width: Math.max(200, implicitWidth)
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTranslate("Rendering", "Start")
            onClicked: page.start()
        }
    }
}
