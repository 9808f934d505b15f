#pragma once

#include "toolbox/qt/files/WriteError.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QFile;

namespace toolbox::qt::files {

// The new content of one file: written into a file of no name in the target's folder (a
// temporary name beside it where the file system has no such files), put in place by `commit`
// only once every byte is on disk. Each write is checked: a short write (which Qt reports as
// success when the disk fills) is retried and its failure remembered, and the buffered rest, the
// system's own buffers and the data's durability are checked before anything is renamed. Qt's
// QSaveFile alone renames an empty file over the old one when its last flush fails on a full
// disk, and names its temporary file longer than the target, so a name at the file system's
// limit could be written once and never replaced; every file the program writes for the user
// goes through this class instead. A temporary name is the target's, shortened where it must
// be, and a random ending ("box.obj.Ab3xY9"). A file that did not exist when this was opened is
// created exclusively: a file of its name that appeared meanwhile (another program's, in a
// folder nobody could hold) is never replaced. Dropped without `commit`, it removes what it
// made and the old file stays as it was. One thread at a time.
class ReplacementFile : public QIODevice
{
public:
    enum class eFolders { Create, MustExist };

    // Opens the replacement of `path` for writing. Throws WriteError CreateFolder (missing
    // folders that could not be made), Open (a read-only target, a folder, a name longer than
    // the file system takes, or no file to write in its folder), NoFreeName (every temporary
    // name tried was taken, where the file system has no files of no name) or NotRegular (a pipe or
    // device node, which a rename would replace by a regular file). A link is followed to its
    // target, which is replaced; a loop of links, or a chain of more than 128, is refused as Open
    // with the system's words for it.
    explicit ReplacementFile(const QString &path, eFolders folders = eFolders::Create);
    ~ReplacementFile() override;

    QString path() const { return m_path; }

    // Makes the content complete and durable without putting it in place: throws WriteError
    // Write when any write, the flush or the sync failed.
    void finish();
    // finish, then replace. Throws WriteError Write when anything failed;
    // the old file stays as it was and the temporary file is removed.
    void commit();
    // The step of `replace` that can fail, alone, so that a set of files can take it for every
    // file before any old file is replaced: gives the content that `finish` completed its name
    // in the folder. A new file takes the target's name now, exclusively; a replacement takes a
    // temporary name beside the old file. Throws WriteError Write with the system's reason ("File
    // exists" where a file of a new file's name appeared since it was opened), or NoFreeName when
    // every temporary name it tried was taken; `discard` takes the step back.
    void stage();
    // Puts the content that `finish` completed in place of the old file (stage, then the
    // rename); throws WriteError as commit does.
    void replace();
    // Gives up: what this made is removed now (also a staged new file), the old file stays.
    void discard();
    // Gives up after a write its caller saw fail (a stream over this device, a writer that
    // stops at the first refusal): throws WriteError "Can't write the data." with the system's
    // reason, as finish would; the old file stays.
    [[noreturn]] void writeFailed();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    [[noreturn]] void fail(const QString &reason);
    [[noreturn]] void fail(int error);
    // Opens the file the content is written into; its descriptor.
    int openContent(mode_t mode);
    // Makes `make(name)` (a call that creates `name` exclusively and returns -1 with errno set
    // when it cannot) with random temporary names beside the target until one is made; its
    // result, or the first failure other than EEXIST. Throws WriteError NoFreeName when every
    // name of its bound (100) was taken.
    int withTemporaryName(const std::function<int(const QByteArray &name)> &make);
    // Links the content of no name to `name`; 0, or -1 with errno set.
    int linkContent(const QByteArray &name) const;

    QString m_path;
    QString m_target; // the file replaced: m_path, or the file its links lead to
    int m_nameLimit = 0; // of the target's folder, in bytes
    bool m_targetExisted = false;
    std::unique_ptr<QFile> m_file;
    QString m_temporaryName; // a name the content has beside the target; empty: none
    bool m_finished = false; // every byte written so far is on disk
    bool m_staged = false;
    bool m_placedNew = false; // staged as a new file: the content has the target's name
    QString m_writeFailure; // the first failed write's reason; empty while all went well
    bool m_failed = false;
};

} // namespace toolbox::qt::files
