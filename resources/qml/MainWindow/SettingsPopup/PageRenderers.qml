import QtQuick 2.12

// Where the external renderer is.
Column {
    id: page

    property var settings

    spacing: 16

    SettingText {
        id: path
        settings: page.settings
        key: "Rendering/PathToVantrel"
        title: qsTranslate("Settings", "Vantrel path")
        placeholderText: qsTranslate("Settings", "Enter path to Vantrel application")
        field.font.italic: field.text === ""
    }
    PageNote {
        text: qsTranslate("Settings", "Enter full path to Vantrel or leave empty to let Quorvel find it automatically")
    }
}
