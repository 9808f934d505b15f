/*
 * Keeps the shared controls' colours as public QColor members, each paired with a getter and a
 * read-only property for QML. Writing a member does not notify QML: bindings re-read the
 * properties when colorsChanged arrives, and assignment emits it. A new colour therefore needs
 * four matching edits: the property, the getter, the member with its default, and a line in
 * operator=.
 */
#pragma once

#include <QColor>
#include <QObject>

// The colours the shared QML controls draw with, published to every page as "gTheme". A plain
// value holder: code that builds a theme sets the public members, then copies the whole theme
// into a page's theme with operator=, which tells QML once. Read-only from QML. GUI thread;
// a page's theme is a child of its QmlWidget.
class QmlTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor activeTint READ getActiveTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor inactiveTint READ getInactiveTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor disabledTint READ getDisabledTint NOTIFY colorsChanged)
    Q_PROPERTY(
        QColor inactiveClassicCheckBoxBack READ getInactiveClassicCheckBoxBack NOTIFY colorsChanged)
    Q_PROPERTY(QColor progressBarBack READ getProgressBarBack NOTIFY colorsChanged)
    Q_PROPERTY(QColor sliderBack READ getSliderBack NOTIFY colorsChanged)
    Q_PROPERTY(QColor buttonText READ getButtonText NOTIFY colorsChanged)
    Q_PROPERTY(QColor label READ getLabel NOTIFY colorsChanged)
    Q_PROPERTY(QColor title READ getTitle NOTIFY colorsChanged)
    Q_PROPERTY(QColor comboBoxText READ getComboBoxText NOTIFY colorsChanged)
    Q_PROPERTY(QColor comboBoxBack READ getComboBoxBack NOTIFY colorsChanged)
    Q_PROPERTY(QColor comboBoxDropDownText READ getComboBoxDropDownText NOTIFY colorsChanged)
    Q_PROPERTY(QColor comboBoxDropDownBack READ getComboBoxDropDownBack NOTIFY colorsChanged)
    Q_PROPERTY(
        QColor comboBoxDropDownBackBorder READ getComboBoxDropDownBackBorder NOTIFY colorsChanged)
    Q_PROPERTY(QColor textFieldText READ getTextFieldText NOTIFY colorsChanged)
    Q_PROPERTY(QColor textFieldPlaceholder READ getTextFieldPlaceholder NOTIFY colorsChanged)
    Q_PROPERTY(QColor textFieldBack READ getTextFieldBack NOTIFY colorsChanged)
    Q_PROPERTY(QColor textFieldBorder READ getTextFieldBorder NOTIFY colorsChanged)
    Q_PROPERTY(QColor inactiveSelection READ getInactiveSelection NOTIFY colorsChanged)

public:
    // Starts with the default colours below and without a QObject parent; whoever wants Qt
    // ownership calls setParent() afterwards.
    QmlTheme();
    // Written by hand because QObject cannot be copied, so the compiler would supply none.
    QmlTheme(const QmlTheme &other);
    // Copies all colours, then emits colorsChanged once.
    QmlTheme &operator=(const QmlTheme &other);

    // The getters return copies, so a caller that keeps a colour does not see later changes to the
    // theme.
    QColor getActiveTint() const { return activeTint; }
    QColor getInactiveTint() const { return inactiveTint; }
    QColor getDisabledTint() const { return disabledTint; }
    QColor getInactiveClassicCheckBoxBack() const { return inactiveClassicCheckBoxBack; }
    QColor getProgressBarBack() const { return progressBarBack; }
    QColor getSliderBack() const { return sliderBack; }
    QColor getButtonText() const { return buttonText; }
    QColor getLabel() const { return label; }
    QColor getTitle() const { return title; }
    QColor getComboBoxText() const { return comboBoxText; }
    QColor getComboBoxBack() const { return comboBoxBack; }
    QColor getComboBoxDropDownText() const { return comboBoxDropDownText; }
    QColor getComboBoxDropDownBack() const { return comboBoxDropDownBack; }
    QColor getComboBoxDropDownBackBorder() const { return comboBoxDropDownBackBorder; }
    QColor getTextFieldText() const { return textFieldText; }
    QColor getTextFieldPlaceholder() const { return textFieldPlaceholder; }
    QColor getTextFieldBack() const { return textFieldBack; }
    QColor getTextFieldBorder() const { return textFieldBorder; }
    QColor getInactiveSelection() const { return inactiveSelection; }

    // These initialisers run in both constructors, and the copying one then overwrites them with
    // the source's colours. The text form is #RRGGBB, fully opaque: #FF8000 is red 255, green 128,
    // blue 0.
    QColor activeTint { QStringLiteral("#FF8000") };
    QColor inactiveTint { QStringLiteral("#404040") };
    QColor disabledTint { QStringLiteral("#202020") };
    QColor inactiveClassicCheckBoxBack { QStringLiteral("#E8E8E8") };
    QColor progressBarBack { QStringLiteral("#DDDFE3") };
    // Equal to progressBarBack by default but stored apart, so a theme that changes one has to
    // change the other to keep them alike.
    QColor sliderBack { QStringLiteral("#DDDFE3") };
    QColor buttonText { QStringLiteral("#FFFFFF") };
    QColor label { QStringLiteral("#666666") };
    QColor title { QStringLiteral("#222222") };
    QColor comboBoxText { QStringLiteral("#111111") };
    QColor comboBoxBack { QStringLiteral("#E8E8E8") };
    QColor comboBoxDropDownText { QStringLiteral("#111111") };
    QColor comboBoxDropDownBack { QStringLiteral("#FFFFFF") };
    QColor comboBoxDropDownBackBorder { QStringLiteral("#CCCCCC") };
    QColor textFieldText { QStringLiteral("#111111") };
    QColor textFieldPlaceholder { QStringLiteral("#EEEEEE") };
    QColor textFieldBack { QStringLiteral("#FFFFFF") };
    // White like textFieldBack by default, so a border in this colour does not stand out until a
    // theme changes one of the two.
    QColor textFieldBorder { QStringLiteral("#FFFFFF") };
    QColor inactiveSelection { QStringLiteral("#808080") };

signals:
    // One signal serves all 19 properties, so a single emit refreshes every binding on the theme.
    // Code that writes a member of a theme a page already uses has to emit it afterwards, or the
    // page keeps the old colour.
    void colorsChanged();
};
