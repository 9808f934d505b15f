import QtQuick 2.12

// The names the Illustrator link, file packages and batch folds look for.
Column {
    id: page

    property var settings

    spacing: 16

    SettingText {
        settings: page.settings
        key: "QuorvelLayerName"
        title: qsTranslate("Settings", "Quorvel layer name")
        defaultValue: "Quorvel"
    }
    SettingText {
        settings: page.settings
        key: "QuorvelBacksideName"
        title: qsTranslate("Settings", "Quorvel backside layer name")
        // The name the Illustrator link uses while the key is absent.
        defaultValue: "Quorvel Back"
    }
    SettingText {
        settings: page.settings
        key: "BottomMarkerName"
        title: qsTranslate("Settings", "Bottom anchor name")
        defaultValue: "Bottom"
    }
    SettingText {
        settings: page.settings
        key: "TopMarkerName"
        title: qsTranslate("Settings", "Top anchor name")
        defaultValue: "Top"
    }
    SettingText {
        settings: page.settings
        key: "FrontMarkerName"
        title: qsTranslate("Settings", "Front anchor name")
        defaultValue: "Front"
    }
    SettingText {
        settings: page.settings
        key: "BackMarkerName"
        title: qsTranslate("Settings", "Back anchor name")
        defaultValue: "Back"
    }
    SettingText {
        settings: page.settings
        key: "FoilColorName"
        title: qsTranslate("Settings", "Foil spot color name")
        defaultValue: "Foil"
    }
    SettingText {
        settings: page.settings
        key: "CutSpotColor"
        title: qsTranslate("Settings", "Cut spot color name")
        defaultValue: "Cut"
    }
    SettingText {
        settings: page.settings
        key: "CreaseSpotColor"
        title: qsTranslate("Settings", "Crease spot color name")
        defaultValue: "Crease"
    }
}
