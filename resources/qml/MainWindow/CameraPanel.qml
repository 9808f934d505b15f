import QtQuick 2.12
import QtQuick.Controls 2.13 as Controls
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import VantrelUI.Composite 2.1

// The camera panel: where the preview camera stands and looks, and the preview's grid and
// background.
Rectangle {
    id: cameraPanel

    readonly property var sceneParams: app.model ? app.model.sceneParams : null
    readonly property var camera: sceneParams ? sceneParams.camera : null
    readonly property var distance: camera ? app.createProviderStore(camera, "distance") : null
    readonly property var centerX: camera ? app.createProviderStore(camera.center, "x") : null
    readonly property var centerY: camera ? app.createProviderStore(camera.center, "y") : null
    readonly property var centerZ: camera ? app.createProviderStore(camera.center, "z") : null

    color: "white"

    component ProviderField: LabelNumericField {
        property var provider

        Layout.fillWidth: true
        syncSource: provider
        syncProperty: "value"
        units: provider ? provider.units : ""
        from: provider ? provider.minBound : 0
        to: provider ? provider.maxBound : 0
        precision: provider ? provider.precision : 2
        step: provider ? provider.step : 1
    }

    Controls.ScrollView {
        anchors.fill: parent
        leftPadding: 16
        rightPadding: 16
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: parent.width
            spacing: 16

            Title {
                text: qsTranslate("Camera", "Camera")
                Layout.topMargin: 16
                Layout.fillWidth: true
            }
            LabelNumericField {
                objectName: "cameraYaw"
                Layout.fillWidth: true
                title: qsTranslate("Camera", "Yaw")
                units: "°"
                from: -360
                to: 360
                precision: 2
                step: 0.1
                syncSource: cameraPanel.camera ? cameraPanel.camera.ypr : null
                syncProperty: "x"
            }
            LabelNumericField {
                objectName: "cameraPitch"
                Layout.fillWidth: true
                title: qsTranslate("Camera", "Pitch")
                units: "°"
                from: -90
                to: 90
                precision: 2
                step: 0.1
                syncSource: cameraPanel.camera ? cameraPanel.camera.ypr : null
                syncProperty: "y"
            }
            ProviderField {
                objectName: "cameraDistance"
                title: qsTranslate("Camera", "Distance")
                provider: cameraPanel.distance
            }
            LabelNumericField {
                objectName: "cameraFov"
                Layout.fillWidth: true
                title: qsTranslate("Camera", "Field of view")
                units: "°"
                from: 10
                to: 90
                precision: 2
                step: 5
                syncSource: cameraPanel.camera
                syncProperty: "fov"
            }
            ProviderField {
                objectName: "cameraCenterX"
                title: qsTranslate("Camera", "Center X")
                provider: cameraPanel.centerX
            }
            ProviderField {
                objectName: "cameraCenterY"
                title: qsTranslate("Camera", "Center Y")
                provider: cameraPanel.centerY
            }
            ProviderField {
                objectName: "cameraCenterZ"
                title: qsTranslate("Camera", "Center Z")
                provider: cameraPanel.centerZ
            }

            Title {
                text: qsTranslate("Camera", "Preview")
                Layout.fillWidth: true
            }
            CheckBox {
                objectName: "showGrid"
                Layout.fillWidth: true
                text: qsTranslate("Camera", "Show grid")
                syncSource: cameraPanel.sceneParams
                syncProperty: "drawGrid"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    text: qsTranslate("Camera", "Background")
                    Layout.fillWidth: true
                }
                ColorWell {
                    objectName: "backgroundFrom"
                    syncSource: cameraPanel.sceneParams
                    syncProperty: "backgroundFrom"
                }
                ColorWell {
                    objectName: "backgroundTo"
                    syncSource: cameraPanel.sceneParams
                    syncProperty: "backgroundTo"
                }
            }
            Item {
                Layout.preferredHeight: 15
            }
        }
    }
}
