#include "translation/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

namespace translation {

QLocale::Language languageNamed(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::AnyLanguage;
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        const QLocale locale(language);
        // An unknown language gives the C locale, whose names match nothing wanted here.
        if (locale.language() != language)
            continue;
        if (wanted.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0
            || wanted.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::AnyLanguage;
}

bool installQtTranslations(const QString &name)
{
    const QLocale::Language language = languageNamed(name);
    if (language == QLocale::AnyLanguage)
        return false;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(language), QStringLiteral("qt"), QStringLiteral("_"),
            QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

namespace {

// The variables that decide the C library's and Qt's locale categories.
constexpr const char *kLocaleVariables[] = { "LC_ALL", "LANG", "LC_TIME", "LC_NUMERIC",
    "LC_MONETARY", "LC_MESSAGES", "LC_MEASUREMENT", "LC_COLLATE", "LC_CTYPE", "LC_PAPER" };

} // namespace

DatesInLanguage::DatesInLanguage(const QString &name)
{
    const QLocale::Language language = languageNamed(name);
    if (language == QLocale::AnyLanguage)
        return;
    // The variable that decides the system's time locale, as Qt reads it.
    QString current;
    for (const char *variable : { "LC_ALL", "LC_TIME", "LANG" }) {
        current = qEnvironmentVariable(variable);
        if (!current.isEmpty())
            break;
    }
    if (QLocale(current).language() == language)
        return;
    for (const char *variable : kLocaleVariables)
        m_saved.push_back({ variable, qEnvironmentVariableIsSet(variable), qgetenv(variable) });
    // LC_ALL would outweigh LC_TIME: its value goes to every other category instead.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char *variable : kLocaleVariables)
            qputenv(variable, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", QLocale(language).name().toLatin1());
}

DatesInLanguage::~DatesInLanguage()
{
    if (m_saved.empty())
        return;
    for (const sVariable &variable : m_saved) {
        if (variable.set)
            qputenv(variable.name, variable.value);
        else
            qunsetenv(variable.name);
    }
    // The application object set the C library's locale from the borrowed variables.
    std::setlocale(LC_ALL, "");
}

} // namespace translation
