#include "app/exporter/FolderFiles.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/ILogger.h"
#include "translation/translate.h"

#include <QFileInfo>

namespace app::exporter {

FolderFiles::FolderFiles(const QString &target)
    : m_folder(QFileInfo(target).absoluteDir())
{ }

FolderFiles::~FolderFiles()
{
    m_files.clear();
    // Deepest first; a folder that holds anything now stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        QDir().rmdir(*folder);
}

void FolderFiles::noteMissingFolders(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(QFileInfo(path).absolutePath()); !folder.exists();
         folder.setFile(folder.absolutePath())) {
        if (m_madeFolders.contains(folder.absoluteFilePath()) || folder.isRoot())
            break;
        missing.prepend(folder.absoluteFilePath());
    }
    m_madeFolders += missing;
}

QString FolderFiles::fullPath(const QString &name) const { return m_folder.filePath(name); }

QString FolderFiles::insideName(const QString &name) const
{
    // The root folder's clean path already ends with its separator.
    QString inside = QDir::cleanPath(m_folder.absolutePath());
    if (!inside.endsWith(QLatin1Char('/')))
        inside += QLatin1Char('/');
    const QString full = QDir::cleanPath(fullPath(name));
    if (!full.startsWith(inside)) {
        throw Exception(
            translate("Export", "Error saving file '%1': it would leave the folder '%2'")
                .arg(name, QDir::toNativeSeparators(m_folder.absolutePath())));
    }
    return full.mid(inside.size());
}

QIODevice &FolderFiles::create(const QString &requestedName, qint64)
{
    const QString name = insideName(requestedName);
    noteMissingFolders(fullPath(name));
    auto &file = m_files[name];
    file.reset();
    try {
        file = aux::openReplacement(fullPath(name));
    } catch (const Exception &e) {
        m_files.erase(name);
        throw Exception(
            translate("Export", "Error saving file '%1': %2").arg(fullPath(name), e.message()));
    }
    return *file;
}

QStringList FolderFiles::names() const
{
    QStringList names;
    for (const auto &entry : m_files)
        names.append(entry.first);
    return names;
}

void FolderFiles::commit(ILogger *logger)
{
    for (auto &[name, file] : m_files) {
        const QString full = fullPath(name);
        logger->log(translate("Export", "Saving file '%1'...").arg(full));
        try {
            aux::commitReplacement(*file);
        } catch (const Exception &e) {
            throw Exception(
                translate("Export", "Error saving file '%1': %2").arg(full, e.message()));
        }
        logger->log(QStringLiteral("  - %1").arg(translate("Export", "done")));
    }
    m_files.clear();
    m_madeFolders.clear();
}

} // namespace app::exporter
