import QtQuick 2.12
import VantrelUI 2.1
import VantrelUI.Composite 2.1

// The fields of one preset; without one, a disabled stand-by preset.
Column {
    id: panel

    // The current preset's model object, or undefined.
    property var paperType
    property string unitName
    property int unitPrecision
    property real unitStep
    property real unitScale

    readonly property bool hasPreset: paperType !== undefined && paperType !== null
    readonly property var preset: hasPreset ? paperType : standby
    // The side texture chooser of the current preset.
    property QtObject chooser: null

    // Reads `paperType` itself: `hasPreset` may not have followed it yet.
    function makeChooser() {
        if (chooser)
            chooser.destroy()
        var target = paperType
        chooser = target !== undefined && target !== null
                ? chooserComponent.createObject(app, { target: target }) : null
    }

    spacing: 16
    enabled: hasPreset

    onPaperTypeChanged: makeChooser()
    Component.onCompleted: makeChooser()
    Component.onDestruction: {
        if (chooser)
            chooser.destroy()
    }

    QtObject {
        id: standby
        readonly property real thickness: 0
        readonly property color tint: Theme.surface
        readonly property string image: ""
        readonly property string name: ""
        readonly property int flute: 0
    }

    // A preset's side image as an index into `app.sideImages`: -1 when the image is not there.
    Component {
        id: chooserComponent

        QtObject {
            property var target
            property string role: "image"
            property int textureIndex: target ? app.sideImages.indexOf(target[role]) : -1

            function texturesList() {
                return app.sideImages
            }

            onTextureIndexChanged: {
                var images = app.sideImages
                if (target && textureIndex >= 0 && textureIndex < images.length
                        && target[role] !== images[textureIndex])
                    target[role] = images[textureIndex]
            }
        }
    }

    Title {
        text: qsTranslate("Paper", "Properties")
    }

    LabelNumericField {
        objectName: "thickness"
        width: panel.width
        title: qsTranslate("Paper", "Thickness")
        syncSource: panel.preset
        syncProperty: "thickness"
        syncValueScale: panel.unitScale
        units: panel.unitName
        from: 0
        to: 1000
        precision: panel.unitPrecision
        step: panel.unitStep
    }

    LabelComboBox {
        objectName: "sideTexture"
        width: panel.width
        title: qsTranslate("Paper", "Side Texture")
        model: app.sideImages
        syncSource: panel.chooser
        syncProperty: "textureIndex"
    }

    LabelColorWell {
        objectName: "tint"
        width: panel.width
        title: qsTranslate("Paper", "Side tint")
        syncSource: panel.preset
        syncProperty: "tint"
    }

    Item {
        width: panel.width
        height: fluteBox.height

        Label {
            anchors.left: parent.left
            anchors.right: fluteBox.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Paper", "Flute direction")
        }

        ComboBox {
            id: fluteBox
            objectName: "flute"
            anchors.right: parent.right
            width: Math.max(110, fittingWidth)
            model: [
                qsTranslate("Paper", "Off", "Flute"),
                qsTranslate("Paper", "Horizontal", "Flute"),
                qsTranslate("Paper", "Vertical", "Flute")
            ]
            syncSource: panel.preset
            syncProperty: "flute"
        }
    }
}
