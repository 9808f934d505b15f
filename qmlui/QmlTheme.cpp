/*
 * Copies themes by value although QObject itself cannot be copied: only the colours travel, while
 * parent and connections stay with each object.
 */
#include "qmlui/QmlTheme.h"

QmlTheme::QmlTheme()
    : QObject(nullptr)
{ }

QmlTheme::QmlTheme(const QmlTheme &other)
    : QObject(nullptr)
{
    *this = other;
}

QmlTheme &QmlTheme::operator=(const QmlTheme &other)
{
    // Each colour is copied by hand, so a member left out here would keep its old value after an
    // assignment.
    activeTint = other.activeTint;
    inactiveTint = other.inactiveTint;
    disabledTint = other.disabledTint;
    inactiveClassicCheckBoxBack = other.inactiveClassicCheckBoxBack;
    progressBarBack = other.progressBarBack;
    sliderBack = other.sliderBack;
    buttonText = other.buttonText;
    label = other.label;
    title = other.title;
    comboBoxText = other.comboBoxText;
    comboBoxBack = other.comboBoxBack;
    comboBoxDropDownText = other.comboBoxDropDownText;
    comboBoxDropDownBack = other.comboBoxDropDownBack;
    comboBoxDropDownBackBorder = other.comboBoxDropDownBackBorder;
    textFieldText = other.textFieldText;
    textFieldPlaceholder = other.textFieldPlaceholder;
    textFieldBack = other.textFieldBack;
    textFieldBorder = other.textFieldBorder;
    inactiveSelection = other.inactiveSelection;
    // Emitted last, so bindings that re-read the theme find all the new colours.
    emit colorsChanged();
    return *this;
}
