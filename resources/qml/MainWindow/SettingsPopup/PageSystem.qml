import QtQuick 2.12

// The port the Illustrator link listens on.
Column {
    id: page

    property var settings

    spacing: 16

    // The plug-in accepts 1024 to 65534 only and otherwise uses 41998, so the two would no
    // longer meet on a higher port.
    SettingNumber {
        settings: page.settings
        key: "NetworkPort3"
        title: qsTranslate("Settings", "Network port number")
        from: 1024
        to: 65534
        step: 10
        defaultValue: 41998
    }
}
