/*
 * Keeps the output files of one export inside the target's folder and turns the file layer's write
 * errors into the exporter's exceptions. Requested names pass through insideName before a file is
 * started, the file set then holds the files under their full paths, and commit puts them in place
 * and lets go of the folder.
 */
#include "app/exporter/FolderFiles.h"

#include "app/common/Exception.h"
#include "app/exporter/ILogger.h"
#include "translation/translate.h"

#include <QFileInfo>

namespace app::exporter {

FolderFiles::FolderFiles(const QString &target)
    : m_folder(QFileInfo(target).absoluteDir())
{ }

FolderFiles::~FolderFiles() = default;

QString FolderFiles::fullPath(const QString &name) const { return m_folder.filePath(name); }

QString FolderFiles::insideName(const QString &name) const
{
    // The root folder's clean path already ends with its separator.
    QString inside = QDir::cleanPath(m_folder.absolutePath());
    // The closing slash makes the prefix test respect folder names: with "/out/", the path
    // "/out2/a.png" is refused, though it starts with "/out".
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
    // The path is rebuilt from the checked name, so "a/../b.png" and "b.png" arrive at the file
    // set as the same path.
    const QString path = fullPath(insideName(requestedName));
    try {
        return m_files.create(path);
    } catch (const toolbox::qt::files::WriteError &e) {
        throw saveError(e);
    }
}

void FolderFiles::holdFolder()
{
    // A second call keeps the lock already held.
    if (m_folderLock)
        return;
    try {
        m_folderLock = std::make_unique<toolbox::qt::files::FolderLock>(m_folder.absolutePath());
    } catch (const toolbox::qt::files::WriteError &e) {
        throw saveError(e);
    }
}

Exception FolderFiles::writeFailure(QIODevice &device)
{
    try {
        m_files.writeFailed(device);
    } catch (const toolbox::qt::files::WriteError &e) {
        return saveError(e);
    }
}

QStringList FolderFiles::names() const
{
    QStringList names;
    for (const QString &path : m_files.paths())
        names.append(m_folder.relativeFilePath(path));
    return names;
}

void FolderFiles::commit(ILogger *logger)
{
    const auto logSaved = [logger](const QString &path) {
        logger->log(translate("Export", "Saving file '%1'...").arg(path));
        logger->log(QStringLiteral("  - %1").arg(translate("Export", "done")));
    };
    try {
        m_files.commit(logSaved);
    } catch (const toolbox::qt::files::WriteError &e) {
        // The file that failed is logged without the "done" line, so the log ends at the name the
        // exception is about.
        logger->log(translate("Export", "Saving file '%1'...").arg(e.path()));
        throw saveError(e);
    }
    // Reached only when the commit succeeded; after a failure the lock stays with this object
    // until it is destroyed.
    m_folderLock.reset();
}

} // namespace app::exporter
