#include "translation/QtTranslations.h"

#include "translation/LanguageDates.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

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

void useLanguageDates(const QString &name)
{
    static std::unique_ptr<LanguageDates> installed;
    // Gone, it leaves the real system's locale in place.
    installed.reset();
    const QLocale::Language language = languageNamed(name);
    if (language == QLocale::AnyLanguage || language == QLocale::English)
        return;
    installed = std::make_unique<LanguageDates>(language);
    // In place, it has Qt read the system's settings afresh, its language among them: in the
    // system's own language the system's own dates stay (its country's month names, its
    // formats).
    if (QLocale::system().language() == language)
        installed.reset();
}

} // namespace translation
