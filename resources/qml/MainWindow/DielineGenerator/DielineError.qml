import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// A failed request: its text, and the way out.
Item {
    id: page
    objectName: "dielineError"

    // The generator popup.
    property var generator
    property string error: qsTranslate("Generator", "Unkown error")
    readonly property string title: qsTranslate("Generator", "Error")

    StackView.onActivated: closeButton.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            objectName: "errorText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: page.error
        }

        Button {
            id: closeButton
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: qsTranslate("Generator", "Close")
            onClicked: page.generator.close()
        }
    }
}
