#pragma once

#include <QLocale>
#include <QString>

namespace translation {

// The language a translation is named after: its own name for it ("Русский", "Deutsch") or
// its English name ("English", "Russian"), letter case aside. QLocale::AnyLanguage when the
// name is no language's.
QLocale::Language languageNamed(const QString &name);

// Installs Qt's own translations (qt_<language>.qm: file dialogs, message box buttons, text
// menus) for the language of the translation `name`, from Qt's translations folder, for the
// rest of the process. False when there are none for it (English needs none). GUI thread.
bool installQtTranslations(const QString &name);

} // namespace translation
