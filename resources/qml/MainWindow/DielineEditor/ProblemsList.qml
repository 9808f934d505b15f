import QtQuick 2.9
import QtQuick.Controls 2.2 as Controls
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// The fold's problems; the current one is the presenter's selected problem, which the canvas
// zooms to.
ColumnLayout {
    id: problemsList
    objectName: "problemsList"

    // The editor's presenter.
    property var presenter

    spacing: 0

    Title {
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.fillWidth: true
        text: qsTranslate("Editor", "Problems")
    }

    ListView {
        id: list
        objectName: "problemsListView"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 8
        spacing: 8
        clip: true
        interactive: true
        model: problemsList.presenter ? problemsList.presenter.problems : []
        delegate: ProblemsListDelegate {
            presenter: problemsList.presenter
        }
        Controls.ScrollBar.vertical: Controls.ScrollBar {}

        onCurrentIndexChanged: {
            if (problemsList.presenter && problemsList.presenter.selectedProblem !== currentIndex)
                problemsList.presenter.selectedProblem = currentIndex
        }
    }

    Connections {
        target: problemsList.presenter || null

        function onSelectedProblemChanged() {
            list.currentIndex = problemsList.presenter.selectedProblem
        }
    }

    Component.onCompleted: list.currentIndex = presenter ? presenter.selectedProblem : -1
}
