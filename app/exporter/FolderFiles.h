#pragma once

#include "app/exporter/IOutputFiles.h"
#include "toolbox/qt/files/FileSet.h"
#include "toolbox/qt/files/FolderLock.h"

#include <QDir>

#include <memory>

namespace app::exporter {

class ILogger;

// Output files saved in the target's folder, as one set: each file is written into a temporary
// file beside its final name, and none replaces its name until all are complete on disk, so an
// export that fails on the way (a full disk among other causes) leaves the folder as it was,
// without the folders made for its files. A name that resolves outside the folder ("../x", an
// absolute path elsewhere) throws Exception before its file is started; names inside it are
// taken relative to it, so a bare name and the absolute path of the same file are one file.
// One thread at a time.
class FolderFiles : public IOutputFiles
{
public:
    // `target`: the chosen output path; the files go into its folder.
    explicit FolderFiles(const QString &target);
    // Drops the temporary files of everything not committed, then the folders made for them
    // that are still empty, then lets go of the folder.
    ~FolderFiles() override;

    QIODevice &create(const QString &name, qint64 expectedBytes) override;
    // Makes the target's folder where it is missing and holds it (FolderLock) until the files
    // are committed or dropped; throws the save error of a folder that cannot be made.
    void holdFolder() override;
    // Names the file and the system's reason; the file's temporary file is dropped.
    Exception writeFailure(QIODevice &device) override;
    // The files started and not yet committed, relative to the folder, in name order.
    QStringList names() const;
    // Puts all files in place at once, then logs each in name order; when one cannot be
    // completed, none replaces its old file and Exception with the write error's message names
    // it and why.
    void commit(ILogger *logger);

private:
    QString fullPath(const QString &name) const;
    // `name` relative to the folder; throws Exception when it resolves outside it.
    QString insideName(const QString &name) const;

    QDir m_folder;
    // Declared before the files: let go of only once they are in place or gone.
    std::unique_ptr<toolbox::qt::files::FolderLock> m_folderLock;
    toolbox::qt::files::FileSet m_files;
};

} // namespace app::exporter
