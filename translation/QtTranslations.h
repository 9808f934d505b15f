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

// Qt shows dates and times by itself (the file dialogs' "Date Modified") in the system locale.
// Puts in place, for the rest of the process or until the next call, a system locale whose dates
// and times read in the language of the translation `name`, its numbers staying the system's.
// English, the system's own language and a name that is no language's give the system's own
// dates back. GUI thread, while no other thread formats dates.
void useLanguageDates(const QString &name);

} // namespace translation
