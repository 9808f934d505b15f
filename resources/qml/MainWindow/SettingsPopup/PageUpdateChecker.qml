import QtQuick 2.12

// Whether a found update is announced; a beta build always looks for betas.
Column {
    id: page

    property var settings

    spacing: 16

    SettingCheckBox {
        id: notify
        settings: page.settings
        key: "UpdateChecker/CheckForUpdates"
        text: qsTranslate("Settings", "Notify about updates")
        defaultValue: true
    }
    SettingCheckBox {
        settings: page.settings
        key: "UpdateChecker/IncludingBetas"
        text: qsTranslate("Settings", "Including beta versions")
        defaultValue: false
        forcedOn: app.about.betaVersion
        enabled: notify.checked && !forcedOn
    }
}
