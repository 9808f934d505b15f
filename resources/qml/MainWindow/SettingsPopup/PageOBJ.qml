import QtQuick 2.12

// The texture options of the OBJ material file.
Column {
    id: page

    property var settings

    spacing: 16

    SettingCheckBox {
        settings: page.settings
        key: "OBJExportTiling"
        text: qsTranslate("Settings", "Export texture tiling parameters")
        defaultValue: true
    }
    SettingCheckBox {
        settings: page.settings
        key: "OBJExportClamp"
        text: qsTranslate("Settings", "Export texture wrapping parameters")
        defaultValue: false
    }
    PageNote {
        text: qsTranslate("Settings", "Try turning some of these options off if the importing app is not fully aware of OBJ format.")
    }
}
