#pragma once

#include "toolbox/qt/files/WriteError.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

class QFile;

namespace toolbox::qt::files {

// The new content of one file: written into a temporary file beside it (no name at all where
// the file system allows), put in place by `commit` only once every byte is on disk. Each write
// is checked: a short write (which Qt reports as success when the disk fills) is retried and
// its failure remembered, and the buffered rest, the system's own buffers and the data's
// durability are checked before anything is renamed. Qt's QSaveFile alone renames an empty
// file over the old one when its last flush fails on a full disk, and names its temporary file
// longer than the target, so that a target at the file system's name limit can never be
// replaced; every file the program writes for the user goes through this class instead. Every
// temporary name fits the folder's limit. A file that did not exist when this was opened is
// created exclusively: a file of its name that appeared meanwhile (another program's, in a
// folder that cannot be listed or locked) is never replaced. Dropped without `commit`, it
// removes its temporary file and the old file stays as it was. Failures carry the system's
// reason. One thread at a time.
class ReplacementFile : public QIODevice
{
public:
    enum class eFolders { Create, MustExist };
    // What `replace` does with the old file: drops it, or keeps it aside until `restore` puts it
    // back or `dropOld` lets it go (a set of files that must be replaced all or none).
    enum class eOldFile { Drop, Keep };

    // Opens the replacement of `path` for writing. Throws WriteError CreateFolder (missing
    // folders that could not be made), Open (a read-only target, a name longer than the file
    // system allows, or no temporary file beside it) or NotRegular (a pipe or device node,
    // which a rename would replace by a regular file). A link is followed to its target, which
    // is replaced.
    explicit ReplacementFile(const QString &path, eFolders folders = eFolders::Create);
    ~ReplacementFile() override;

    QString path() const { return m_path; }

    // Makes the content complete and durable without putting it in place: throws WriteError
    // Write when any write, the flush or the sync failed.
    void finish();
    // finish, then replace. Throws WriteError Write when anything failed;
    // the old file stays as it was and the temporary file is removed.
    void commit();
    // Puts the content that `finish` completed in place of the old file; throws WriteError as
    // commit does, also when a file of the name appeared since a new file was opened.
    void replace(eOldFile old = eOldFile::Drop);
    // After replace(eOldFile::Keep): the old file takes its place again, or the new file is
    // removed where there was none. Best effort: a failure is not reported, and an old file the
    // file system could not keep aside (no links there) stays replaced.
    void restore();
    // After replace(eOldFile::Keep): the old file kept aside is deleted.
    void dropOld();
    // Gives up: the temporary file is removed now, the old file stays.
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
    [[noreturn]] void failReplacing(int error);
    // A free name beside the target for a file of the moment, opened by `open` (which creates
    // it exclusively and sets errno); the descriptor, or -1.
    int openTemporary(QString *name, const std::function<int(const QByteArray &)> &open) const;
    // Links the content to a new name: its temporary name, or the target when it was new.
    void linkContent(const QString &name);
    void closeContent();

    QString m_path;
    QString m_target; // the file replaced: m_path, or the file its link points to
    long m_nameMax = 0; // the longest name the target's folder allows, in bytes
    bool m_targetExisted = false;
    std::unique_ptr<QFile> m_file;
    QString m_temporaryName; // of the new content; empty while it has no name
    QString m_keptOld; // where the old file waits for restore or dropOld; empty: none
    bool m_replaced = false;
    QString m_writeFailure; // the first failed write's reason; empty while all went well
    bool m_failed = false;
};

} // namespace toolbox::qt::files
