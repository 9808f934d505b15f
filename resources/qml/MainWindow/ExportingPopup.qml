import QtQuick 2.12
import QtQuick.Controls 2.12
import VantrelUI 2.1
import "utils.js" as Utils

// Runs one export and shows its progress lines; closes itself a second after a success and
// stays with the error after a failure, until its Close button, Escape or a click outside.
Popup {
    id: popup
    objectName: "exportingPopup"

    property var app
    // The target path.
    property string output
    property bool animated: false
    property bool error: false

    function log(text) {
        // Its paths break only after their separators.
        messages.append({ msg: Ui.wrappedAtSeparators(text) })
        list.positionViewAtEnd()
    }

    function done(err) {
        console.log("export finished, error: '%1'".arg(err))
        if (err !== "") {
            error = true
            log("")
            log(err)
            closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutside
        } else {
            log("")
            log(qsTranslate("Export", "OK"))
            Utils.delay(1000, popup.close)
        }
    }

    function start() {
        var params = {
            "viewport-width": mainWindow.previewWidth(),
            "viewport-height": mainWindow.previewHeight()
        }
        app.exporter.process(output, animated, params, log, done)
    }

    width: 660
    height: 300
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        color: "white"
        radius: 8
    }

    PopupTitle {
        objectName: "exportingTitle"
        x: -10
        y: -45
        text: popup.error ? qsTranslate("Export", "Export Failed") : qsTranslate("Export", "Exporting...")
    }

    ListModel {
        id: messages
    }

    ListView {
        id: list
        objectName: "exportMessages"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: closeButton.visible ? closeButton.top : parent.bottom
        anchors.margins: 20
        clip: true
        spacing: 8
        model: messages
        ScrollBar.vertical: ScrollBar {}

        delegate: Label {
            width: list.width
            text: msg
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
        }
    }

    Button {
        id: closeButton
        objectName: "exportClose"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        visible: popup.error
        text: qsTranslate("Export", "Close")
        onClicked: popup.close()
    }

    Component.onCompleted: Utils.delay(500, start)
}
