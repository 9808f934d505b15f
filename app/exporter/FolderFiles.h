#pragma once

#include "app/exporter/IOutputFiles.h"

#include <QDir>
#include <QSaveFile>

#include <map>
#include <memory>

namespace app::exporter {

class ILogger;

// Output files saved in the target's folder. Each file is written into a temporary file beside
// its final name and replaces that name only at commit, so an export that fails on the way
// leaves the folder as it was, without the folders made for its files. A name that resolves outside
// the folder ("../x", an absolute path elsewhere) throws Exception before its file is started;
// names inside it are taken relative to it, so a bare name and the absolute path of the same file
// are one file. One thread at a time.
class FolderFiles : public IOutputFiles
{
public:
    // `target`: the chosen output path; the files go into its folder.
    explicit FolderFiles(const QString &target);
    // Drops the temporary files of everything not committed, then the folders made for them
    // that are still empty.
    ~FolderFiles() override;

    QIODevice &create(const QString &name, qint64 expectedBytes) override;
    // The files started and not yet committed, relative to the folder, in name order.
    QStringList names() const;
    // Puts the files in place in name order, logging each; stops at the first failure with
    // Exception "Error saving file '%1': %2".
    void commit(ILogger *logger);

private:
    QString fullPath(const QString &name) const;
    // `name` relative to the folder; throws Exception when it resolves outside it.
    QString insideName(const QString &name) const;
    // Notes the folders that do not exist yet on the way to `path`, deepest last.
    void noteMissingFolders(const QString &path);

    QDir m_folder;
    std::map<QString, std::unique_ptr<QSaveFile>> m_files;
    // Made for files not yet committed.
    QStringList m_madeFolders;
};

} // namespace app::exporter
