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

FolderFiles::~FolderFiles() = default;

QString FolderFiles::fullPath(const QString &name) const { return m_folder.filePath(name); }

QIODevice &FolderFiles::create(const QString &name, qint64)
{
    const QString inside = QDir::cleanPath(m_folder.absolutePath()) + QLatin1Char('/');
    if (!QDir::cleanPath(fullPath(name)).startsWith(inside)) {
        throw Exception(
            translate("Export", "Error saving file '%1': it would leave the folder '%2'")
                .arg(name, QDir::toNativeSeparators(m_folder.absolutePath())));
    }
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
}

} // namespace app::exporter
