#include "toolbox/qt/files/ReplacementFile.h"

#include "toolbox/qt/files/FileNames.h"
#include "toolbox/qt/files/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::qt::files {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

constexpr int kMostLinks = 128;

// The file a chain of links at `path` ends at (`path` itself when it is no link), whether or
// not that file exists; empty when the chain is a loop or longer than kMostLinks.
QString linkedFile(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < kMostLinks && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? QString() : file.absoluteFilePath();
}

constexpr int kRandomLetters = 6;
// The most temporary names tried beside one target.
constexpr int kMostTemporaryNames = 100;

// A dot and six random letters and digits.
QString randomEnding()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString ending = QStringLiteral(".");
    for (int i = 0; i < kRandomLetters; ++i)
        ending
            += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return ending;
}

// Renames `from` to `to` only where no file has the name `to` (-1 and EEXIST otherwise).
int renameExclusively(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that rename: a new link is as exclusive.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    // Nor links (some network shares): the most left is to look first.
    struct stat taken
    {
    };
    if (::lstat(to.constData(), &taken) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

} // namespace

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

    // A file the user made read-only, or one on a read-only file system, is not replaced behind
    // their back.
    if (info.exists() && ::access(native(path).constData(), W_OK) != 0)
        throw WriteError(WriteError::Open, path, errno);
    // The replacement is renamed over the target: over a pipe or a device node (which root may
    // rename over) that would put a regular file in its place.
    if (info.exists() && !info.isFile() && !info.isDir())
        throw WriteError(WriteError::NotRegular, path,
            QCoreApplication::translate("Files", "it is not a regular file"));

    if (info.isDir())
        throw WriteError(WriteError::Open, path, QStringLiteral("Filename refers to a directory"));

    m_target = linkedFile(info.absoluteFilePath());
    // Its end can't be told: the content would only meet the link's name when put in place.
    if (m_target.isEmpty())
        throw WriteError(WriteError::Open, path, ELOOP);
    const QFileInfo target(m_target);
    m_nameLimit = nameLimitOf(target.absolutePath());
    // Refused now, before its set is written: the name would fail only when put in place.
    if (encodedBytes(target.fileName()) > m_nameLimit)
        throw WriteError(WriteError::Open, path, ENAMETOOLONG);
    struct stat old
    {
    };
    m_targetExisted = ::stat(native(m_target).constData(), &old) == 0;

    // Until it has the old file's permissions, nobody else may read the new content.
    const int descriptor = openContent(m_targetExisted ? 0600 : 0666);
    if (descriptor < 0)
        throw WriteError(WriteError::Open, path, errno);
    if (m_targetExisted)
        ::fchmod(descriptor, old.st_mode & 0777);
    m_file = std::make_unique<QFile>();
    if (!m_file->open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = m_file->errorString();
        ::close(descriptor);
        discard();
        throw WriteError(WriteError::Open, path, reason);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

int ReplacementFile::openContent(mode_t mode)
{
    const QByteArray folder = native(QFileInfo(m_target).absolutePath());
    // Its name is given through /proc at the end.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return descriptor;
    }
    // A file system without files of no name: one of a temporary name.
    return withTemporaryName([mode](const QByteArray &name) {
        return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    });
}

int ReplacementFile::withTemporaryName(const std::function<int(const QByteArray &)> &make)
{
    const QFileInfo target(m_target);
    const QString start = cutToBytes(target.fileName(), m_nameLimit - 1 - kRandomLetters);
    for (int attempt = 0; attempt < kMostTemporaryNames; ++attempt) {
        const QString name = target.absoluteDir().filePath(start + randomEnding());
        const int result = make(native(name));
        if (result >= 0) {
            m_temporaryName = name;
            return result;
        }
        if (errno != EEXIST)
            return result;
    }
    throw WriteError(WriteError::NoFreeName, m_path,
        QCoreApplication::translate("Files", "the %1 names tried are all taken")
            .arg(kMostTemporaryNames));
}

int ReplacementFile::linkContent(const QByteArray &name) const
{
    const QByteArray content
        = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_file->handle());
    return ::linkat(AT_FDCWD, content.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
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
    m_finished = false;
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

void ReplacementFile::fail(int error)
{
    discard();
    throw WriteError(WriteError::Write, m_path, error);
}

void ReplacementFile::writeFailed() { fail(m_failed ? m_writeFailure : errorString()); }

void ReplacementFile::finish()
{
    if (!m_file)
        fail(QStringLiteral("The file was given up."));
    if (m_failed)
        fail(m_writeFailure);
    // Qt's QSaveFile::commit would ignore a failure of this last flush and rename what is on
    // disk. A flush the disk cuts short keeps the rest buffered and gives no reason: tried once
    // more, it fails with the system's reason, or completes.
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
    m_finished = true;
}

void ReplacementFile::commit()
{
    finish();
    replace();
}

void ReplacementFile::stage()
{
    if (!m_file)
        fail(QStringLiteral("The file was given up."));
    if (m_staged)
        return;
    if (!m_finished)
        finish();
    const QByteArray target = native(m_target);
    if (!m_targetExisted) {
        // A file of this name that appeared since is somebody else's: it stays.
        const int placed = m_temporaryName.isEmpty()
            ? linkContent(target)
            : renameExclusively(native(m_temporaryName), target);
        if (placed != 0)
            fail(errno);
        m_temporaryName.clear();
        m_placedNew = true;
    } else if (m_temporaryName.isEmpty()) {
        int linked = -1;
        try {
            linked
                = withTemporaryName([this](const QByteArray &name) { return linkContent(name); });
        } catch (const WriteError &) {
            discard();
            throw;
        }
        if (linked != 0)
            fail(errno);
    }
    m_staged = true;
}

void ReplacementFile::replace()
{
    stage();
    if (!m_placedNew
        && ::rename(native(m_temporaryName).constData(), native(m_target).constData()) != 0)
        fail(errno);
    m_temporaryName.clear();
    m_placedNew = false;
    m_file.reset();
    QIODevice::close();
}

void ReplacementFile::discard()
{
    if (m_file) {
        if (!m_temporaryName.isEmpty())
            ::unlink(native(m_temporaryName).constData());
        if (m_placedNew)
            ::unlink(native(m_target).constData());
        m_temporaryName.clear();
        m_placedNew = false;
        m_staged = false;
        m_finished = false;
        m_file.reset();
    }
    QIODevice::close();
}

} // namespace toolbox::qt::files
