import QtQuick 2.12
import Quorvel 1.0

// The 3D preview of the project: mouse and wheel drive its camera and gizmo, Alt held turns
// the gizmo to the element's own axes, a click selects the element under the pointer or, beside
// the models, none.
Item {
    id: panel

    property bool invertMouse: asBool(app.settings.get("InvertMouse", true))

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    function previewAspect() {
        return width / height
    }

    // Frames every visible element; waits for the folds still running.
    function zoomToFit() {
        app.zoomCameraToScene(previewAspect())
    }

    QuorvelPreview {
        id: preview
        objectName: "preview"
        anchors.fill: parent
        Component.onCompleted: setDocument(app.document)
        onElementSelected: mainWindow.select(element)
    }

    MouseArea {
        id: area
        objectName: "previewMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        onPressed: {
            forceActiveFocus()
            preview.mousePressed(mouse.x, mouse.y, mouse.buttons)
        }
        onReleased: preview.mouseReleased(mouse.x, mouse.y, mouse.buttons)
        onPositionChanged: preview.mouseMoved(mouse.x, mouse.y, mouse.buttons)
        onWheel: preview.wheelRotated(panel.invertMouse ? wheel.angleDelta.y : -wheel.angleDelta.y)
        Keys.onPressed: {
            if (event.key === Qt.Key_Alt)
                app.gizmo.localSpace = true
            event.accepted = false
        }
        // The release of Alt may go elsewhere (the menu bar takes the focus on it).
        onActiveFocusChanged: {
            if (!activeFocus)
                app.gizmo.localSpace = false
        }
        Keys.onReleased: {
            if (event.key === Qt.Key_Alt)
                app.gizmo.localSpace = false
            event.accepted = false
        }
    }

    Connections {
        target: app.settings

        function onChanged(name, val) {
            if (name === "InvertMouse")
                panel.invertMouse = panel.asBool(val)
        }
    }

    Connections {
        target: app
        enabled: panel.visible

        function onMenuSceneZoomToFit() {
            panel.zoomToFit()
        }
    }
}
