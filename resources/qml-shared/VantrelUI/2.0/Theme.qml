pragma Singleton
import QtQuick 2.9

// The one palette of the QML pages. The control colours come from the page's theme "gTheme", so
// one change of the theme restyles every control at once; the page colours below are fixed. Each
// colour value is written here once and named by what it is for; pages use these names and
// never write a colour value themselves.
Item {
    readonly property color activeTint: gTheme.activeTint
    readonly property color activeTintHover: Qt.lighter(gTheme.activeTint, 1.2)
    readonly property color activeTintPressed: Qt.darker(gTheme.activeTint, 1.2)
    readonly property color inactiveTint: gTheme.inactiveTint
    readonly property color inactiveTintHover: Qt.lighter(gTheme.inactiveTint, 1.2)
    readonly property color inactiveTintPressed: Qt.darker(gTheme.inactiveTint, 1.2)
    readonly property color disabledTint: gTheme.disabledTint
    readonly property color buttonText: gTheme.buttonText
    readonly property color checkBoxIndicator: surface
    readonly property color inactiveClassicCheckBoxBack: gTheme.inactiveClassicCheckBoxBack
    readonly property color inactiveClassicCheckBoxBackPressed: Qt.darker(gTheme.inactiveClassicCheckBoxBack, 1.2)
    readonly property color selectionTextColor: surface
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

    // Surfaces: white backgrounds, and what is drawn white on a tint.
    readonly property color surface: "#FFFFFF"
    readonly property color cardBack: "#F0F0F0"
    readonly property color itemBack: "#F2F3F6"
    readonly property color panelBack: "#F2F2F2"
    readonly property color placeholderBack: "#DDDDDD"
    readonly property color emptyPageBack: "#E8E8E8"
    readonly property color toolbarButtonBack: "#C8CACE"
    readonly property color menuBack: "#494C54"
    readonly property color popupBackdrop: "#303238"
    readonly property color guideBackdrop: "#92BE2C"
    readonly property color modalDim: "#20000000"
    readonly property color shadow: "#60000000"
    readonly property color separator: "#E1E2E5"
    readonly property color panelSeparator: "#E1E2E6"

    // Texts, from the most to the least prominent.
    readonly property color textPrimary: "#17181A"
    readonly property color textSecondary: "#4E5562"
    readonly property color textInactive: "#80838A"
    readonly property color textDimmed: "#666666"
    readonly property color textCaption: "#9198A7"
    readonly property color textHint: "#999999"
    readonly property color textFootnote: "#AAAAAA"
    readonly property color textNote: "#C8CACF"
    readonly property color textEmpty: "#D0D0D0"

    // The brand's green: marks, hovered texts and their light background.
    readonly property color accent: "#83AC3E"
    readonly property color accentHoverBack: "#EBFCCF"
    readonly property color operationProgress: "#4A90E2"

    // Errors, warnings and what asks for the user's attention.
    readonly property color errorText: "#880000"
    readonly property color alertText: "#B02020"
    readonly property color errorBubble: "#BB372A"
    readonly property color textInvalid: "#EA0613"
    readonly property color attentionText: "#660000"
    readonly property color attentionBack: "#FFDDDD"
    readonly property color warningBack: "#FECD0A"
    readonly property color textOnWarning: "#222222"

    // The 2D dieline editor's canvas and the lines between its cells.
    readonly property color editorBack: "#094C9D"
    readonly property color editorGrid: "#5483BB"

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
