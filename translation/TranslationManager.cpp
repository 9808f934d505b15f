/*
 * Finds translations by name among the built-in resources and in the user's folder, and turns them
 * into maps, an installed translator or a file. The constructor sorts the built-in names into two
 * lists once, while user names come from a fresh folder listing. readTranslation picks the source
 * and parses it; activateTranslation builds on it, and saveTranslation writes a map back as TS.
 */
#include "translation/TranslationManager.h"

#include "translation/QtTranslations.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

#include <algorithm>
#include <stdexcept>

namespace translation {

namespace {

const char *const kResourceFolder = ":/lang/";

// The base names of the TS files in `folder`, in code-unit order.
QStringList translationNames(const QDir &folder, QDir::Filters filters)
{
    // completeBaseName cuts off just the last suffix: "pt.BR.ts" gives "pt.BR", so adding ".ts"
    // again leads back to the same file.
    QStringList names;
    for (const QString &file : folder.entryList({ QStringLiteral("*.ts") }, filters))
        names.append(QFileInfo(file).completeBaseName());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TranslationManager::TranslationManager(const QString &dataPath)
    : m_dataPath(dataPath)
{
    const QStringList builtIn = translationNames(
        QDir(QLatin1String(kResourceFolder)), QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : builtIn) {
        if (name.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
            m_embedded.append(name);
        else
            m_community.append(name);
    }
}

QStringList TranslationManager::embeddedTranslations() const { return m_embedded; }

QStringList TranslationManager::communityTranslations() const { return m_community; }

QStringList TranslationManager::userTranslations() const
{
    return translationNames(userDir(), QDir::Files | QDir::Readable);
}

QString TranslationManager::userFolderPath() const
{
    return QDir::toNativeSeparators(m_dataPath + QStringLiteral("/lang/"));
}

QDir TranslationManager::userDir() const { return QDir(userFolderPath()); }

QString TranslationManager::userTranslationFilePath(const QString &name) const
{
    return userDir().absoluteFilePath(name + QStringLiteral(".ts"));
}

ContextMap TranslationManager::readTranslation(const QString &name) const
{
    // User names are matched with letter case significant and come from a listing, so they fit as
    // file names. Another name goes through SanitizeFilename before it becomes part of a resource
    // path.
    const QString path = userTranslations().contains(name) ? userTranslationFilePath(name)
                                                           : QLatin1String(kResourceFolder)
            + utils::SanitizeFilename(name, QStringLiteral("_")) + QStringLiteral(".ts");
    return parse(utils::ReadAllFile(path));
}

ContextMap TranslationManager::referenceTranslation() const
{
    return readTranslation(QStringLiteral("English"));
}

// The translation is read before anything is installed, so one that cannot be read or parsed
// leaves the application's language as it was.
void TranslationManager::activateTranslation(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    // Installed for good: it answers until the application object goes, which frees it.
    QTranslator *translator = makeTranslator(readTranslation(name));
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
    // Qt's own dialogs and buttons speak the same language, where Qt has it, and show their
    // dates in it.
    installQtTranslations(name);
    useLanguageDates(name);
}

void TranslationManager::saveTranslation(const QString &name, const ContextMap &map)
{
    const QString path = userTranslationFilePath(name);
    // The file must lie directly in the user folder. absoluteFilePath keeps the folder parts of a
    // name: "../x" leads to the data path and "sub/x" to a subfolder, and both are refused.
    // cleanPath resolves ".." before the comparison.
    if (QDir::cleanPath(QFileInfo(path).absolutePath())
        != QDir::cleanPath(userDir().absolutePath()))
        throw std::runtime_error("The translation name can't be used as a file name.");
    // The replacement makes the missing folders, and names the one it cannot make.
    utils::SaveDataToFile(path, make(map));
}

} // namespace translation
