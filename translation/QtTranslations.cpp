#include "translation/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

} // namespace translation
