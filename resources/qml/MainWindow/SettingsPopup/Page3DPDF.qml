import QtQuick 2.12

// The textures and lighting of U3D and 3D PDF files.
Column {
    id: page

    property var settings

    spacing: 16

    SettingCheckBox {
        settings: page.settings
        key: "TileLargeTextures"
        text: qsTranslate("Settings", "Tile large textures")
        defaultValue: true
    }
    SettingComboBox {
        settings: page.settings
        key: "TexturesExportFormat"
        title: qsTranslate("Settings", "Textures format")
        model: ["JPG", "PNG"]
        defaultValue: "PNG"
    }
    SettingComboBox {
        settings: page.settings
        key: "PDFLightingMode"
        title: qsTranslate("Settings", "Lighting mode")
        model: [qsTranslate("Settings", "White", "Lighting"), qsTranslate("Settings", "Day", "Lighting"),
            qsTranslate("Settings", "Hard", "Lighting"), qsTranslate("Settings", "Cube", "Lighting"),
            qsTranslate("Settings", "CAD", "Lighting")]
        values: ["White", "Day", "Hard", "Cube", "CAD"]
        defaultValue: "Hard"
    }
}
