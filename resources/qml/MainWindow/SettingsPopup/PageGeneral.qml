import QtQuick 2.12

// Units, mouse wheel, camera, the dieline editor on errors and the preview's texture size.
Column {
    id: page

    property var settings

    spacing: 16

    SettingComboBox {
        settings: page.settings
        key: "Units"
        title: qsTranslate("Settings", "Units of measurement")
        model: [qsTranslate("Settings", "points"), qsTranslate("Settings", "mm"),
            qsTranslate("Settings", "cm"), qsTranslate("Settings", "inches")]
        values: ["points", "mm", "cm", "inches"]
        defaultValue: "cm"
        // Every spelling the program reads shows its unit ("millimeters" shows mm).
        sameValue: function (stored, value) {
            return app.unitOf(stored).unit === app.unitOf(value).unit
        }
    }
    SettingCheckBox {
        settings: page.settings
        key: "InvertMouse"
        text: qsTranslate("Settings", "Invert mouse wheel for zooming")
        defaultValue: true
    }
    SettingCheckBox {
        settings: page.settings
        key: "SmoothCamera"
        text: qsTranslate("Settings", "Smooth camera movement")
        defaultValue: true
    }
    SettingCheckBox {
        settings: page.settings
        key: "ShowDielineEditorOnErrors"
        text: qsTranslate("Settings", "Show dieline editor on errors")
        defaultValue: true
    }
    SettingNumber {
        settings: page.settings
        key: "MaxPreviewTextureSize"
        title: qsTranslate("Settings", "Maximum preview texture size")
        units: qsTranslate("Settings", "px")
        from: 512
        to: 16384
        step: 256
        defaultValue: 4096
        invalidValue: 512
    }
}
