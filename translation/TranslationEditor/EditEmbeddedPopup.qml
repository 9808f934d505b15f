import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import VantrelUI 2.0
import VantrelUI 2.1

// Offered on Edit of a built-in translation: cloning it into a user translation, which then
// becomes current; `cloned` follows a clone.
Popup {
    id: popup

    property var presenter
    property string currentName: ""

    signal cloned()

    width: 600
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    Overlay.modal: Rectangle { color: Theme.modalDim }

    background: Rectangle { radius: 8 }

    onAboutToShow: {
        Ui.onShowPopup()
        nameField.text = currentName
    }
    onOpened: {
        nameField.forceActiveFocus()
        nameField.selectAll()
    }
    onClosed: Ui.onHidePopup()

    function run() {
        Fields.commitEdits(popup)
        var name = nameField.text.trim()
        if (name === "")
            return
        try {
            presenter.clone(currentName, name)
        } catch (e) {
            Ui.showErrorMessage(qsTranslate("Translation Editor", "Error cloning translation"), e.message, null)
            return
        }
        close()
        cloned()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 20

        Title {
            text: qsTranslate("Translation Editor", "Clone Translation")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            text: qsTranslate("Translation Editor", "This is an embedded translation and it cannot be edited. However, you can clone it and change the clone instead.\n\nGive the new translation a name and click \"Clone\" to start.")
        }
        TextField {
            id: nameField
            objectName: "offerNameField"
            Layout.fillWidth: true
            Keys.onReturnPressed: popup.run()
            Keys.onEnterPressed: popup.run()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                text: qsTranslate("Translation Editor", "Clone")
                enabled: nameField.text.trim() !== ""
                onClicked: popup.run()
            }
            Button {
                text: qsTranslate("Translation Editor", "Cancel")
                onClicked: popup.close()
            }
        }
    }
}
