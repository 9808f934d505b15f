import QtQuick 2.12

// How artwork is fetched from Illustrator and how dielines are drawn into it.
Column {
    id: page

    property var settings

    spacing: 16

    SettingNumber {
        settings: page.settings
        key: "LowQualityDPI"
        title: qsTranslate("Settings", "Low quality artwork DPI")
        units: qsTranslate("Settings", "dpi")
        from: 72
        to: 600
        step: 10
        defaultValue: 72
    }
    SettingCheckBox {
        settings: page.settings
        key: "LowQualityAntialiasing"
        text: qsTranslate("Settings", "Low quality artwork antialiasing")
        defaultValue: true
    }
    SettingNumber {
        settings: page.settings
        key: "HighQualityDPI"
        title: qsTranslate("Settings", "High quality artwork DPI")
        units: qsTranslate("Settings", "dpi")
        from: 72
        to: 600
        step: 10
        defaultValue: 300
    }
    SettingCheckBox {
        settings: page.settings
        key: "HighQualityAntialiasing"
        text: qsTranslate("Settings", "High quality artwork antialiasing")
        defaultValue: true
    }
    SettingNumber {
        settings: page.settings
        key: "MaxArtworkResolution"
        title: qsTranslate("Settings", "Maximum artwork resolution")
        units: qsTranslate("Settings", "px")
        from: 512
        to: 16384
        step: 512
        defaultValue: 8192
    }
    SettingCheckBox {
        settings: page.settings
        key: "IllustratorSafeMode"
        text: qsTranslate("Settings", "Safe mode (slower artwork fetching)")
        defaultValue: false
    }
    SettingCheckBox {
        settings: page.settings
        key: "HighQualityArtworkByDefault"
        text: qsTranslate("Settings", "Use high quality artwork for new elements")
        defaultValue: false
    }
    SettingCheckBox {
        settings: page.settings
        key: "InvisibleMarkers"
        text: qsTranslate("Settings", "Create invisible anchors")
        defaultValue: false
    }
    SettingCheckBox {
        settings: page.settings
        key: "OverprintDielines"
        text: qsTranslate("Settings", "Use overprint for generated dielines")
        defaultValue: true
    }
    SettingNumber {
        settings: page.settings
        key: "GeneratedLinesThickness"
        title: qsTranslate("Settings", "Dieline lines thickness")
        units: qsTranslate("Settings", "pts")
        from: 0.01
        to: 10
        precision: 2
        step: 0.01
        defaultValue: 0.25
    }
    PageNote {
        text: qsTranslate("Settings", "These are the very system parameters, change at your own risk. Erase the values to see the defaults if unsure how to revert them back.")
    }
}
