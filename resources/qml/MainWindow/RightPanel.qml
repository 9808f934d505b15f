import QtQuick 2.12
import VantrelUI 2.1
import "DielineEditor"
import "dielines-sync.js" as DielinesSync
import "utils.js" as Utils

// The right area: the 3D preview with its overlay buttons, or the dieline editor; the running
// dieline operations; the receive and send buttons.
Item {
    id: rightPanel

    // The running dieline operations (app::dieline::LongOperation), oldest first.
    property var operations: []
    property var selection: app.selectedElement
    property var dielinePresenter
    // The dieline editor replaces the preview.
    property bool editorShown: false
    readonly property bool selectionBusy: !!selection && !!selection.meta.currentOperation
    // The open pull or push popup and what its closing does.
    property var dielinePopup: null
    property var dielinePopupClosed: null

    // A popup still open when the page goes away closes as it is destroyed, when this page's
    // names no longer resolve.
    Component.onDestruction: {
        if (dielinePopup)
            dielinePopup.closed.disconnect(dielinePopupClosed)
    }

    // A new operation for `element` (undefined: one that makes a new element), listed while it
    // runs and marked on the element.
    function startOperation(element) {
        var operation = app.dielines.prepareOperation(element || null)
        operations = operations.concat([operation])
        if (element)
            element.meta.currentOperation = operation
        operation.done.connect(function () {
            if (operation.created && operation.element) {
                mainWindow.activateScenePanelWithElement(operation.element)
                // A new dieline, small or large, is framed once it has folded.
                Qt.callLater(preview.zoomToFit)
            }
            if (element)
                element.meta.currentOperation = null
            operations = operations.filter(function (item) { return item !== operation })
        })
        return operation
    }

    function pullFromUri(element, uri) {
        DielinesSync.api.pullFromUri(startOperation(element), uri)
    }

    function showDielineGenerator(element, autoSelect) {
        Utils.popups.show("DielineGenerator/DielineGeneratorPopup.qml",
                          { element: element, autoSelect: autoSelect })
    }

    // What the pull popup's choices start.
    function connectPull(popup) {
        popup.uri.connect(function (element, uri) {
            pullFromUri(element, uri)
        })
        popup.file.connect(function (element) {
            DielinesSync.api.pullFromFilePackage(startOperation(element))
        })
        popup.json.connect(function (element) {
            DielinesSync.api.pullFromFile(startOperation(element),
                                          qsTranslate("Dielines", "JSON file"), "json")
        })
        popup.online.connect(function (element) {
            showDielineGenerator(element, false)
        })
        popup.install.connect(app.menuFilePluginsInstaller)
    }

    // What the push popup's choices start.
    function connectPush(popup) {
        popup.uri.connect(function (element, uri) {
            DielinesSync.api.pushToUri(startOperation(element), uri)
        })
        popup.file.connect(function (element) {
            DielinesSync.api.pushToFilePackage(startOperation(element))
        })
        popup.json.connect(function (element) {
            DielinesSync.api.pushToFile(startOperation(element),
                                        qsTranslate("Dielines", "JSON file"), "json")
        })
        popup.eps.connect(function (element) {
            DielinesSync.api.pushToFile(startOperation(element),
                                        qsTranslate("Dielines", "EPS file"), "eps")
        })
        popup.install.connect(app.menuFilePluginsInstaller)
    }

    // The pull or push popup for the selection, at the buttons.
    function openDielinePopup(qml) {
        var popup = Utils.load(qml, rightPanel, { element: selection })
        if (popup === null) {
            console.error("Unable to load " + qml)
            return
        }
        if (qml === "PullPopup.qml")
            connectPull(popup)
        else
            connectPush(popup)
        dielinePopup = popup
        dielinePopupClosed = function () {
            dielinePopup = null
            popup.destroy()
            if (preview.visible)
                preview.forceActiveFocus()
        }
        popup.closed.connect(dielinePopupClosed)
        popup.open()
    }

    function receive() {
        if (selectionBusy)
            return
        var last = DielinesSync.api.lastUri(selection)
        if (DielinesSync.api.hasLastUri(selection) && DielinesSync.api.canPullFrom(last))
            pullFromUri(selection, last)
        else if (DielinesSync.api.hasSavedGeneratorUri(selection))
            showDielineGenerator(selection, true)
        else
            openDielinePopup("PullPopup.qml")
    }

    function send() {
        if (selection && !selectionBusy)
            openDielinePopup("PushPopup.qml")
    }

    PreviewPanel {
        id: preview
        objectName: "previewPanel"
        anchors.fill: parent
        visible: !rightPanel.editorShown
    }

    // The dieline editor, shown with the dieline panel.
    Item {
        id: dielineEditorSlot
        objectName: "dielineEditorSlot"
        anchors.fill: parent
        visible: rightPanel.editorShown

        Loader {
            anchors.fill: parent
            active: rightPanel.editorShown
            sourceComponent: Editor {
                presenter: rightPanel.dielinePresenter
            }
        }
    }

    Repeater {
        model: [
            { x: 16, image: "zoom", tooltip: qsTranslate("Preview", "Zoom to Fit [%1]").arg(Ui.keyName("Z")), mode: -1 },
            { x: 64, image: "gizmo-select", tooltip: qsTranslate("Preview", "Selection [%1]").arg(Ui.keyName("1")), mode: 0 },
            { x: 96, image: "gizmo-move", tooltip: qsTranslate("Preview", "Translation [%1]").arg(Ui.keyName("2")), mode: 1 },
            { x: 128, image: "gizmo-rotate", tooltip: qsTranslate("Preview", "Rotation [%1]").arg(Ui.keyName("3")), mode: 2 }
        ]

        PreviewOverlayButton {
            objectName: "overlay-" + modelData.image
            x: modelData.x
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            visible: preview.visible
            image: modelData.image
            tooltip: modelData.tooltip
            toggle: modelData.mode >= 0
            active: app.gizmo.mode === modelData.mode
            onClicked: {
                if (modelData.mode < 0)
                    app.menuSceneZoomToFit()
                else
                    app.gizmo.mode = modelData.mode
            }
        }
    }

    OperationsColumn {
        objectName: "operationsColumn"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: 200
        operations: rightPanel.operations
    }

    BottomRightButton {
        id: receiveButton
        objectName: "receiveButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        enabled: !rightPanel.selectionBusy
        image: rightPanel.selection ? "images/button-refresh.png" : "images/button-add.png"
        tooltip: rightPanel.selection
                 ? qsTranslate("Preview", "Update dieline from a 3rd party application, online generator or file source [%1]").arg(Ui.keyName("Space"))
                 : qsTranslate("Preview", "Create dieline from a 3rd party application, online generator or file source [%1]").arg(Ui.keyName("Space"))
        onClicked: rightPanel.receive()
        onRightClicked: rightPanel.openDielinePopup("PullPopup.qml")
    }

    BottomRightButton {
        id: sendButton
        objectName: "sendButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: receiveButton.top
        anchors.bottomMargin: 8
        visible: !!rightPanel.selection
        enabled: !rightPanel.selectionBusy
        image: "images/button-push.png"
        tooltip: qsTranslate("Preview", "Send dieline to a 3rd party application or file [%1]").arg(Ui.keyName("S"))
        onClicked: rightPanel.send()
        onRightClicked: rightPanel.send()
    }

    Connections {
        target: app

        function onMenuScenePull() {
            rightPanel.receive()
        }

        function onMenuScenePush() {
            rightPanel.send()
        }

        function onMenuSceneGizmo(mode) {
            app.gizmo.mode = mode
        }
    }
}
