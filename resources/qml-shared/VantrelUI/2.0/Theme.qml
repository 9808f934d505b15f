pragma Singleton
import QtQuick 2.9

// The names the controls draw with, made from the page's theme "gTheme": every colour follows
// it, so one change of the theme restyles every control at once.
Item {
    readonly property color activeTint: gTheme.activeTint
    readonly property color activeTintHover: Qt.lighter(gTheme.activeTint, 1.2)
    readonly property color activeTintPressed: Qt.darker(gTheme.activeTint, 1.2)
    readonly property color inactiveTint: gTheme.inactiveTint
    readonly property color inactiveTintHover: Qt.lighter(gTheme.inactiveTint, 1.2)
    readonly property color inactiveTintPressed: Qt.darker(gTheme.inactiveTint, 1.2)
    readonly property color disabledTint: gTheme.disabledTint
    readonly property color buttonText: gTheme.buttonText
    readonly property color checkBoxIndicator: "#FFFFFF"
    readonly property color inactiveClassicCheckBoxBack: gTheme.inactiveClassicCheckBoxBack
    readonly property color inactiveClassicCheckBoxBackPressed: Qt.darker(gTheme.inactiveClassicCheckBoxBack, 1.2)
    readonly property color selectionTextColor: "#FFFFFF"
    readonly property color labelColor: gTheme.label
    readonly property color titleColor: gTheme.title
    readonly property color progressBar: gTheme.activeTint
    readonly property color progressBarBack: gTheme.progressBarBack
    readonly property color slider: gTheme.activeTint
    readonly property color sliderBack: gTheme.sliderBack
    readonly property color textFieldText: gTheme.textFieldText
    readonly property color textFieldTextDisabled: gTheme.disabledTint
    readonly property color textFieldTextHover: gTheme.activeTint
    readonly property color textFieldTextPlaceholder: gTheme.textFieldPlaceholder
    readonly property color textFieldBack: gTheme.textFieldBack
    readonly property color textFieldBorder: gTheme.textFieldBorder
    readonly property color textFieldBackDisabled: gTheme.disabledTint
    readonly property color textFieldBorderDisabled: gTheme.disabledTint
    readonly property color comboBoxText: gTheme.comboBoxText
    readonly property color comboBoxTextDisabled: gTheme.disabledTint
    readonly property color comboBoxBack: gTheme.comboBoxBack
    readonly property color comboBoxBackPressed: Qt.darker(gTheme.comboBoxBack, 1.2)
    readonly property color comboBoxBackDisabled: Qt.lighter(gTheme.disabledTint, 1.2)
    readonly property color comboBoxDropDownText: gTheme.comboBoxDropDownText
    readonly property color comboBoxDropDownBack: gTheme.comboBoxDropDownBack
    readonly property color comboBoxDropDownBackBorder: gTheme.comboBoxDropDownBackBorder

    function alpha(color, a) {
        return Qt.rgba(color.r, color.g, color.b, a)
    }

    // The first of `names` that is installed, or "" (Qt's default font) when none is.
    function availableFontName(names) {
        var families = Qt.fontFamilies()
        for (var i = 0; i < names.length; ++i) {
            if (families.indexOf(names[i]) >= 0)
                return names[i]
        }
        return ""
    }
}
