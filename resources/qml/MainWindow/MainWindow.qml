import QtQuick 2.12
import VantrelUI 2.1
import "DielineEditor"
import "utils.js" as Utils

// The main window's page: the left icon menu, one property panel, the preview or the dieline
// editor with its buttons, and the popup layer over all of it.
Item {
    id: mainWindow
    objectName: "mainWindow"

    // The dieline editor's presenter, or undefined.
    property var dielinePresenter

    width: 800
    height: 600
    focus: true

    function startup() {
        if (asBool(app.settings.get("ShowQuickStartGuideAtStartup", true)))
            app.menuHelpQuickStartGuide()
    }

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    function activateAnyScenePanel() {
        if (leftMenu.currentIndex !== 1 && leftMenu.currentIndex !== 2)
            leftMenu.select(1)
    }

    function activateScenePanelWithElement(el) {
        activateAnyScenePanel()
        scenePanel.select(el)
    }

    function showDielineEditor(element) {
        if (!asBool(app.settings.get("ShowDielineEditorOnErrors", true)))
            return
        select(element)
        leftMenu.select(2)
    }

    function switchTo3D() {
        leftMenu.select(1)
    }

    function dielineGeneratorFinished(el, uri) {
        rightPanel.pullFromUri(el, uri)
    }

    function previewWidth() {
        return rightPanel.width
    }

    function previewHeight() {
        return rightPanel.height
    }

    function previewAspect() {
        return rightPanel.width / rightPanel.height
    }

    function select(el) {
        if (app.selectedElement !== el)
            app.selectedElement = el
    }

    function replaceDielineEditorPresenter(p) {
        if (dielinePresenter)
            dielinePresenter.shutdown()
        dielinePresenter = p
    }

    // A new editor presenter for the selection, or none without a selection.
    function renewDielineEditorPresenter() {
        replaceDielineEditorPresenter(app.selectedElement
                                      ? app.makeDielineEditorPresenter(app.selectedElement)
                                      : undefined)
    }

    function isDropAccepted(drag) {
        return drag.urls.length === 1
                && drag.urls[0].toString().toLowerCase().endsWith(".quorvel3")
                && !Utils.popups.isShown()
    }

    Keys.onEscapePressed: {
        if (!Utils.popups.isShown())
            leftMenu.toggle()
    }

    Row {
        anchors.fill: parent

        LeftMenu {
            id: leftMenu
            height: parent.height
            onCurrentIndexChanged: {
                if (currentIndex === 2)
                    mainWindow.renewDielineEditorPresenter()
            }
        }

        QuorvelPanel {
            id: quorvelPanel
            height: parent.height
            visible: leftMenu.currentIndex === 0
        }

        // Indexes 1 and 2: the scene panel, with the element or the dieline properties.
        Item {
            id: scenePanelSlot
            objectName: "scenePanelSlot"
            width: 224
            height: parent.height
            visible: leftMenu.currentIndex === 1 || leftMenu.currentIndex === 2

            ScenePanel {
                id: scenePanel
                objectName: "scenePanel"
                anchors.fill: parent
                title: qsTranslate("Scene", "Scene")
                panel: leftMenu.currentIndex === 1 ? elementProperties
                     : leftMenu.currentIndex === 2 ? dielineProperties : null
                onElementChosen: mainWindow.select(element)
                onDielineEditorRequested: mainWindow.showDielineEditor(element)
            }
        }

        // Index 3: the camera panel.
        Item {
            id: cameraPanelSlot
            objectName: "cameraPanelSlot"
            width: 224
            height: parent.height
            visible: leftMenu.currentIndex === 3

            CameraPanel {
                objectName: "cameraPanel"
                anchors.fill: parent
            }
        }

        // Index 4: the export panel.
        Item {
            id: exportPanelSlot
            objectName: "exportPanelSlot"
            width: 224
            height: parent.height
            visible: leftMenu.currentIndex === 4

            ExportPanel {
                anchors.fill: parent
            }
        }

        RightPanel {
            id: rightPanel
            objectName: "rightPanel"
            width: mainWindow.width - x
            height: parent.height
            editorShown: leftMenu.currentIndex === 2
            dielinePresenter: mainWindow.dielinePresenter
        }
    }

    // The selected element's properties under the scene list.
    Component {
        id: elementProperties

        SceneElementProperties {
            element: app.selectedElement
        }
    }

    // The dieline editor's panel under the scene list.
    Component {
        id: dielineProperties

        DielineProperties {
            presenter: mainWindow.dielinePresenter
            element: app.selectedElement
        }
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        onEntered: drag.accepted = isDropAccepted(drag)
        onDropped: {
            if (!isDropAccepted(drop))
                return
            var url = drop.urls[0]
            drop.accept(Qt.CopyAction)
            Qt.callLater(function () {
                if (app.ensureSaved())
                    app.openFile(url)
            })
        }
    }

    Connections {
        target: app

        function onSelectedElementChanged() {
            if (leftMenu.currentIndex === 2)
                renewDielineEditorPresenter()
            else
                replaceDielineEditorPresenter(undefined)
        }

        function onShowDielineEditor(el) {
            showDielineEditor(el)
        }

        function onMenuEditRename() {
            if (!app.selectedElement)
                return
            activateAnyScenePanel()
            scenePanel.beginRenaming()
        }

        function onMenuEditDelete() {
            scenePanel.deleteCurrent()
        }

        function onMenuEditClone() {
            scenePanel.cloneCurrent()
        }

        function onMenuViewLeftPanel(index) {
            leftMenu.select(index)
        }

        function onMenuFilePaperTypes() {
            Utils.popups.show("PaperTypesPopup/PaperTypesPopup.qml", {})
        }

        function onMenuHelpCheckForUpdates() {
            Utils.popups.show("UpdateCheckerPopup.qml", {})
        }
    }

    Item {
        id: popupLayer
        objectName: "popupLayer"
        anchors.fill: parent
        visible: false
        opacity: 0

        Behavior on opacity {
            NumberAnimation {
                duration: Utils.fadeMs
            }
        }

        // Hides the page behind a popup: the title above the popup stands on the page, and
        // would otherwise cross the page's own texts there (a panel's heading).
        Rectangle {
            anchors.fill: parent
            color: Theme.popupBackdrop
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel.accepted = true
        }
    }

    // Asked by the window before the program quits: the questions about the edits of the editors
    // that quitting would drop ({ title, text } each), and the drop once they were answered Yes.
    function unsavedEdits() {
        return Utils.popups.unsavedEdits()
    }

    function dropUnsavedEdits() {
        Utils.popups.dropUnsavedEdits()
    }

    Component.onCompleted: {
        Utils.popups.attach(popupLayer, Ui, Qt.resolvedUrl("."), function (url) {
            return Qt.createComponent(url)
        })
        if (leftMenu.currentIndex === 2)
            renewDielineEditorPresenter()
        Qt.callLater(startup)
    }
    Component.onDestruction: Utils.popups.detach()
}
