import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import VantrelUI 2.1
import VantrelUI.Composite 2.1

// The paper of new elements: thickness in the popup's unit (stored in points), side image,
// side tint and flute direction, and a menu of the paper presets.
Column {
    id: page

    property var settings

    // Takes a preset's thickness, tint and side image; the flute direction stays.
    function applyPreset(preset) {
        thickness.value = preset.thickness
        tint.colorWell.color = preset.tint
        sideImage.select(preset.image)
    }

    function showPresets() {
        var items = app.paperTypes.items().map(function (preset) {
            return {
                name: preset.name,
                action: function () { applyPreset(preset) }
            }
        })
        var at = presets.mapToGlobal(0, presets.height)
        Ui.showPopupMenu(at.x, at.y, items)
    }

    spacing: 16

    SettingNumber {
        id: thickness
        settings: page.settings
        key: "DefaultPaperThickness"
        title: qsTranslate("Settings", "Default thickness")
        units: page.settings ? page.settings.unitName : ""
        from: 0
        to: 1000
        precision: page.settings ? page.settings.unitPrecision : 2
        step: page.settings ? page.settings.unitStep : 1
        syncValueScale: page.settings ? 1 / page.settings.pointsPerUnit : 1
        defaultValue: app.defaultPaperThickness
        invalidValue: 1
    }
    SettingComboBox {
        id: sideImage
        settings: page.settings
        key: "DefaultPaperSideImage"
        title: qsTranslate("Settings", "Default side image")
        model: app.sideImages
        defaultValue: app.defaultSideImage
    }
    LabelColorWell {
        id: tint

        property bool ready: false

        objectName: "DefaultPaperSideTint"
        width: page.width
        title: qsTranslate("Settings", "Default side color tint")
        colorWell.onColorChanged: {
            if (ready)
                page.settings.set(objectName, colorWell.color.toString())
        }
        Component.onCompleted: {
            var stored = page.settings.get(objectName, app.defaultSideTintColor)
            colorWell.color = stored
            if (stored !== colorWell.color.toString())
                page.settings.set(objectName, colorWell.color.toString())
            ready = true
        }
    }
    SettingComboBox {
        settings: page.settings
        key: "DefaultPaperFluteDirection"
        title: qsTranslate("Paper", "Flute direction")
        model: [qsTranslate("Paper", "Off", "Flute"), qsTranslate("Paper", "Horizontal", "Flute"),
            qsTranslate("Paper", "Vertical", "Flute")]
        values: ["Off", "Horizontal", "Vertical"]
        defaultValue: "Horizontal"
    }
    Button {
        id: presets
        objectName: "paperPresets"
        text: qsTranslate("Settings", "Select preset")
        Controls.ToolTip.text: qsTranslate("Settings", "Show paper presets menu")
        Controls.ToolTip.visible: hovered
        Controls.ToolTip.delay: 1000
        onClicked: page.showPresets()

        contentItem: Row {
            spacing: 6

            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "images/presets.png"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: presets.text
                font: presets.font
                color: "white"
            }
        }
    }
}
