#include "toolbox/qt/files/ReplacementFile.h"

#include "toolbox/qt/files/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace toolbox::qt::files {

ReplacementFile::ReplacementFile(const QString &path, eFolders folders)
    : m_path(path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        if (folders == eFolders::MustExist)
            throw WriteError(WriteError::Open, path, ENOENT);
        makeFolders(folder.absolutePath());
    }

    // A file the user made read-only is not replaced behind their back.
    if (info.exists() && !info.isWritable())
        throw WriteError(WriteError::Open, path, EACCES);
    // The replacement is renamed over the target: over a pipe or a device node (which root may
    // rename over) that would put a regular file in its place.
    if (info.exists() && !info.isFile() && !info.isDir())
        throw WriteError(WriteError::NotRegular, path,
            QCoreApplication::translate("Files", "it is not a regular file"));

    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw WriteError(WriteError::Open, path, m_file->errorString());
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ReplacementFile::~ReplacementFile()
{
    if (m_file)
        discard();
}

qint64 ReplacementFile::readData(char *, qint64) { return -1; }

qint64 ReplacementFile::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_file)
        return -1;
    // A full disk shows first as a short count without an error: the rest is written again,
    // which then fails with the system's reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = m_file->write(data + done, size - done);
        if (written <= 0) {
            m_failed = true;
            m_writeFailure = m_file->errorString();
            // A flush that the disk cut short gives no reason; flushed again, the rest meets the
            // system's.
            m_file->unsetError();
            if (!m_file->flush())
                m_writeFailure = m_file->errorString();
            setErrorString(m_writeFailure);
            return -1;
        }
        done += written;
    }
    return done;
}

void ReplacementFile::fail(const QString &reason)
{
    discard();
    throw WriteError(WriteError::Write, m_path, reason);
}

void ReplacementFile::writeFailed() { fail(m_failed ? m_writeFailure : errorString()); }

void ReplacementFile::finish()
{
    if (!m_file)
        fail(QStringLiteral("The file was given up."));
    if (m_failed)
        fail(m_writeFailure);
    // QSaveFile::commit would ignore a failure of this last flush and rename what is on disk. A
    // flush the disk cuts short keeps the rest buffered and gives no reason: tried once more,
    // it fails with the system's reason, or completes.
    if (m_file->error() != QFileDevice::NoError)
        fail(m_file->errorString());
    if (!m_file->flush()) {
        m_file->unsetError();
        if (!m_file->flush())
            fail(m_file->errorString());
    }
    // Some file systems (network ones, or with delayed allocation) report a lack of space only
    // when the data goes to the disk.
    if (::fsync(m_file->handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
}

void ReplacementFile::commit()
{
    finish();
    replace();
}

void ReplacementFile::replace()
{
    if (!m_file)
        fail(QStringLiteral("The file was given up."));
    if (!m_file->commit()) {
        const QString reason = m_file->errorString();
        m_file.reset();
        QIODevice::close();
        throw WriteError(WriteError::Write, m_path, reason);
    }
    m_file.reset();
    QIODevice::close();
}

void ReplacementFile::discard()
{
    if (m_file) {
        m_file->cancelWriting();
        // QSaveFile removes its temporary file when dropped without a commit.
        m_file.reset();
    }
    QIODevice::close();
}

} // namespace toolbox::qt::files
