import QtQuick 2.9
import QtQuick.Controls 2.2 as Controls
import QtQuick.Layouts 1.3
import Quorvel 1.0
import VantrelUI 2.1

// The dieline editor itself: the canvas with its rulers, in the display units of the settings,
// zoomed to the dieline or to its selected problem whenever the content changes, with the
// anchors' menu on a right click.
Controls.Page {
    id: page
    objectName: "realEditor"

    property var presenter
    // Set while a new dieline is being folded: when the fold ends well, the view fits it.
    property bool newDielineReceived: false

    readonly property color editorBackground: Theme.editorBack

    padding: 0
    focus: true

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    function readUnits() {
        canvas.unitScale = 1 / app.unitOf(app.settings.get("Units", "cm")).pointsPerUnit
    }

    function zoomToFit() {
        canvas.zoomToFit()
    }

    function zoomToSelectedProblem() {
        canvas.zoomToSelectedProblem()
    }

    function zoomToProblemUnlessSelecting() {
        if (presenter && presenter.selectedElement === 0)
            canvas.zoomToSelectedProblem()
    }

    // The view for a newly shown element: the whole dieline, its first problem, or, while it
    // is still folding, the whole dieline once the fold has ended well.
    function zoomForNewPresenter() {
        if (!presenter)
            return
        var status = presenter.status
        if (status === Model.OK)
            canvas.zoomToFit()
        else if (status === Model.Warning || status === Model.Error)
            canvas.zoomToSelectedProblem()
        else
            newDielineReceived = true
    }

    // The anchors' menu at pt (canvas pixels): remove the anchor under it, or move or add each
    // anchor there.
    function showMenu(pt) {
        if (!presenter || !presenter.menuEnabled())
            return
        var names = [qsTranslate("Editor", "Bottom", "Anchor"), qsTranslate("Editor", "Front", "Anchor"),
                     qsTranslate("Editor", "Top", "Anchor"), qsTranslate("Editor", "Back", "Anchor")]
        var keys = ["bottom", "front", "top", "back"]
        var items = []
        var hit = canvas.hitTestForPoint(pt)
        if (hit !== -1) {
            items.push({
                name: qsTranslate("Editor", "Remove '%1'", "Anchor").arg(names[hit]),
                action: function () { canvas.removePoint(hit) }
            })
        } else {
            var existing = canvas.points()
            keys.forEach(function (key, i) {
                items.push({
                    name: (existing[key] ? qsTranslate("Editor", "Move '%1' here", "Anchor")
                                         : qsTranslate("Editor", "Add '%1' here", "Anchor"))
                          .arg(names[i]),
                    action: function () { canvas.setPoint(i, pt) }
                })
            })
        }
        var at = canvas.mapToGlobal(pt.x, pt.y)
        Ui.showPopupMenu(at.x, at.y, items)
    }

    onPresenterChanged: Qt.callLater(zoomForNewPresenter)

    Connections {
        target: page.presenter || null
        ignoreUnknownSignals: true

        function onSelectedProblemChanged() {
            Qt.callLater(page.zoomToProblemUnlessSelecting)
        }

        function onNewDielineReceived() {
            page.newDielineReceived = true
        }

        function onStatusChanged() {
            if (!page.newDielineReceived || page.presenter.status === Model.Processing)
                return
            page.newDielineReceived = false
            if (page.presenter.status === Model.OK)
                Qt.callLater(page.zoomToFit)
        }
    }

    Connections {
        target: app

        function onMenuSceneZoomToFit() {
            if (page.visible)
                Qt.callLater(page.zoomToFit)
        }
    }

    Connections {
        target: app.settings

        function onChanged(name, value) {
            if (name === "Units")
                page.readUnits()
        }
    }

    // The blue behind the cells shows through as their separators.
    Rectangle {
        anchors.fill: parent
        color: Theme.editorGrid

        GridLayout {
            anchors.fill: parent
            columns: 2
            rowSpacing: 2
            columnSpacing: 2

            Rectangle {
                Layout.preferredWidth: 26
                Layout.preferredHeight: 26
                color: page.editorBackground
            }

            DielineEditorRuler {
                objectName: "horizontalRuler"
                Layout.fillWidth: true
                Layout.preferredHeight: 26
                vertical: false
                background: page.editorBackground
                master: canvas
            }

            DielineEditorRuler {
                objectName: "verticalRuler"
                Layout.preferredWidth: 26
                Layout.fillHeight: true
                vertical: true
                background: page.editorBackground
                master: canvas
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                MouseArea {
                    objectName: "canvasMenuArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: page.showMenu(Qt.point(mouse.x, mouse.y))
                }

                DielineEditorItem {
                    id: canvas
                    objectName: "dielineEditorItem"
                    anchors.fill: parent
                    background: Theme.editorBack
                    presenter: page.presenter || null
                }
            }
        }
    }

    Component.onCompleted: {
        canvas.flipMouse = asBool(app.settings.get("InvertMouse", true))
        readUnits()
        Qt.callLater(zoomForNewPresenter)
    }
}
