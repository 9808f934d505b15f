#pragma once

#include "toolbox/qt/files/WriteError.h"

#include <QIODevice>
#include <QString>

#include <memory>

class QSaveFile;

namespace toolbox::qt::files {

// The new content of one file: written into a temporary file beside it (no name at all where
// the file system allows), put in place by `commit` only once every byte is on disk. Each write
// is checked: a short write (which Qt reports as success when the disk fills) is retried and
// its failure remembered, and the buffered rest, the system's own buffers and the data's
// durability are checked before anything is renamed. Qt's QSaveFile alone renames an empty
// file over the old one when its last flush fails on a full disk; every file the program
// writes for the user goes through this class instead. Dropped without `commit`, it removes
// its temporary file and the old file stays as it was. One thread at a time.
class ReplacementFile : public QIODevice
{
public:
    enum class eFolders { Create, MustExist };

    // Opens the replacement of `path` for writing. Throws WriteError CreateFolder (missing
    // folders that could not be made), Open (a read-only target, or no temporary file beside
    // it) or NotRegular (a pipe or device node, which a rename would replace by a regular
    // file). A link is followed to its target, which is replaced.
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
    // commit does.
    void replace();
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

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QString m_writeFailure; // the first failed write's reason; empty while all went well
    bool m_failed = false;
};

} // namespace toolbox::qt::files
