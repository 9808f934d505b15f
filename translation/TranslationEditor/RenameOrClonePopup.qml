import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import VantrelUI 2.0
import VantrelUI 2.1

// Asks for the name of a clone of the current translation, or for its new name, and carries
// it out; a refused name shows the error and keeps the popup open.
Popup {
    id: popup

    property var presenter
    property bool cloning: true
    property string currentName: ""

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
            if (cloning)
                presenter.clone(currentName, name)
            else
                presenter.rename(currentName, name)
            close()
        } catch (e) {
            Ui.showErrorMessage(cloning ? qsTranslate("Translation Editor", "Error cloning translation")
                                        : qsTranslate("Translation Editor", "Error renaming translation"),
                                e.message, null)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 20

        Title {
            text: popup.cloning ? qsTranslate("Translation Editor", "Clone Translation")
                                : qsTranslate("Translation Editor", "Rename Translation")
        }
        Label {
            Layout.fillWidth: true
            text: popup.cloning ? qsTranslate("Translation Editor", "Enter the cloned translation name and click \"Clone\"")
                                : qsTranslate("Translation Editor", "Enter the new translation name and click \"Rename\"")
        }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            Keys.onReturnPressed: popup.run()
            Keys.onEnterPressed: popup.run()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                text: popup.cloning ? qsTranslate("Translation Editor", "Clone")
                                    : qsTranslate("Translation Editor", "Rename")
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
