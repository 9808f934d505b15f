import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import "utils.js" as Utils

// The export panel: the static scene and the animated model to 3D files, the scene to an
// image. It also answers the main menu's export and render commands while hidden.
ScrollView {
    id: panel
    objectName: "exportPanel"

    // The last path chosen in either export dialog, where the next one starts.
    property string _lastExportedPath: ""

    function exportTo(title, filters, animated) {
        var path = Ui.saveFileDialog(title, _lastExportedPath, filters)
        if (path === "")
            return
        _lastExportedPath = path
        Utils.popups.show("ExportingPopup.qml", { app: app, output: path, animated: animated })
    }

    function exportStaticScene() {
        exportTo(qsTranslate("Export", "Export Static Scene"), app.exporter.filters, false)
    }

    function exportAnimatedModel() {
        exportTo(qsTranslate("Export", "Export Animated Model"), app.exporter.animatedFilters, true)
    }

    leftPadding: 16
    rightPadding: 16
    clip: true
    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    background: Rectangle {
        color: "white"
    }

    ColumnLayout {
        width: panel.availableWidth
        spacing: 16

        Title {
            text: qsTranslate("Export", "Export")
            Layout.topMargin: 16
            Layout.fillWidth: true
        }

        Button {
            objectName: "exportStaticScene"
            text: qsTranslate("Export", "Export Static Scene")
            Layout.fillWidth: true
            onClicked: app.menuFileExportSceneTo3D()
        }

        Button {
            objectName: "exportAnimatedModel"
            text: qsTranslate("Export", "Export Animated Model")
            // Fold engine V4 or later.
            enabled: app.selectedElement !== null && app.selectedElement.engine >= 3
            Layout.fillWidth: true
            onClicked: app.menuFileExportAnimatedModel()
        }

        Button {
            objectName: "renderScene"
            text: qsTranslate("Export", "Render Scene")
            Layout.topMargin: 32
            Layout.fillWidth: true
            onClicked: app.menuFileRenderScene()
        }
    }

    Connections {
        target: app

        function onMenuFileExportSceneTo3D() {
            Qt.callLater(panel.exportStaticScene)
        }

        function onMenuFileExportAnimatedModel() {
            Qt.callLater(panel.exportAnimatedModel)
        }

        function onMenuFileRenderScene() {
            Utils.popups.show("RenderingPopup/RenderingPopup.qml", { app: app })
        }
    }
}
