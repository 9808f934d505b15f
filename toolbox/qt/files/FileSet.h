#pragma once

#include "toolbox/qt/files/ReplacementFile.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace toolbox::qt::files {

// Files that replace their old versions together, as one set: a model with its textures and
// side files, a file package. Every file is written into its ReplacementFile, and nothing
// takes its place until all of them are complete and on disk; a set that fails on the way
// leaves every old file as it was, with no temporary file and no folder made for it. The
// renames at the end are held from interruption (Ctrl-C, a terminal closing, `kill`): such a
// signal takes effect once the whole set is in place. One thread at a time.
class FileSet
{
public:
    FileSet();
    // Drops the temporary files of a set not committed, then the folders made for it that are
    // still empty.
    ~FileSet();
    FileSet(const FileSet &) = delete;
    FileSet &operator=(const FileSet &) = delete;

    // Starts the new content of the file at `path` (absolute), making its missing folders;
    // naming a path again starts it over. Throws WriteError as ReplacementFile does.
    QIODevice &create(const QString &path);
    // The file at `path` is deleted with the set's commit: the new set has no such file. A
    // missing file is no error.
    void remove(const QString &path);
    // The files started and not yet committed, in path order.
    QStringList paths() const;
    // Gives up the file whose device `device` is (one `create` returned) after a write into it
    // failed: throws its WriteError "Can't write the data." with the system's reason.
    [[noreturn]] void writeFailed(const QIODevice &device);

    // Puts the set in place: finishes every file, then gives each its name in the folder
    // (ReplacementFile::stage: a name too long, a full folder, a new file's name taken
    // meanwhile), throwing the WriteError of the first that fails with the folder as it was;
    // then renames them in path order and deletes the removed files. `committed` (may be
    // empty) gets each path that took its place, in order, also when a later rename fails
    // (which the file system does only for a folder changed under the set); that failure is
    // then thrown.
    void commit(const std::function<void(const QString &path)> &committed = {});

private:
    // Stages every file; where one fails, takes back the others' names and throws its failure.
    void stageAll();
    // Notes the folders that do not exist yet on the way to `path`, deepest last.
    void noteMissingFolders(const QString &path);

    std::map<QString, std::unique_ptr<ReplacementFile>> m_files;
    std::set<QString> m_removed;
    QStringList m_madeFolders; // made for files not yet committed
};

} // namespace toolbox::qt::files
