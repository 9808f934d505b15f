import QtQuick 2.9
import QtQuick.Controls 2.2 as Controls
import VantrelUI 2.1

// The dieline editor's canvas page: the editor of the selected element, or a note that nothing
// is selected, with the button back to the 3D preview.
Controls.Page {
    id: editor
    objectName: "dielineEditor"

    // The editor's presenter (app::editor::Presenter), undefined without a selection.
    property var presenter

    padding: 0

    Rectangle {
        objectName: "nothingSelectedPlaceholder"
        anchors.fill: parent
        color: Theme.emptyPageBack
        visible: !editor.presenter

        Label {
            anchors.centerIn: parent
            text: qsTranslate("Editor", "Nothing is selected in the scene")
        }
    }

    Loader {
        objectName: "realEditorLoader"
        anchors.fill: parent
        active: !!editor.presenter
        sourceComponent: RealEditor {
            presenter: editor.presenter
        }
    }

    Button {
        objectName: "switchTo3DButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: qsTranslate("Editor", "Switch to 3D")
        onClicked: mainWindow.switchTo3D()
    }
}
