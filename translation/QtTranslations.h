#pragma once

#include <QLocale>
#include <QString>

#include <vector>

namespace translation {

// The language a translation is named after: its own name for it ("Русский", "Deutsch") or
// its English name ("English", "Russian"), letter case aside. QLocale::AnyLanguage when the
// name is no language's.
QLocale::Language languageNamed(const QString &name);

// Installs Qt's own translations (qt_<language>.qm: file dialogs, message box buttons, text
// menus) for the language of the translation `name`, from Qt's translations folder, for the
// rest of the process. False when there are none for it (English needs none). GUI thread.
bool installQtTranslations(const QString &name);

// Qt formats the dates and times it shows by itself (the file dialogs' "Date Modified") in the
// system locale, which it reads from the environment (LC_ALL, LC_TIME, LANG) once, as the
// application object is made. Made around the making of that object, this scope has Qt read the
// time locale of the language of the translation `name`, unless the system's dates read in it
// already; at its end the environment and the C library's locale are as before, so that child
// processes and the C library keep the user's own (a locale the system has not installed would
// leave all of the C library's categories in "C"). A name that is no language's changes nothing.
class DatesInLanguage
{
public:
    explicit DatesInLanguage(const QString &name);
    ~DatesInLanguage();
    DatesInLanguage(const DatesInLanguage &) = delete;
    DatesInLanguage &operator=(const DatesInLanguage &) = delete;

private:
    struct sVariable
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    std::vector<sVariable> m_saved;
};

} // namespace translation
