#include "toolbox/qt/files/ReplacementFile.h"

#include "toolbox/qt/files/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::qt::files {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// `name` without as many letters at its end as it takes to fit `maxBytes`.
QString shortened(QString name, long maxBytes)
{
    while (!name.isEmpty() && native(name).size() > maxBytes)
        name.chop(name.size() >= 2 && QChar(name.back()).isLowSurrogate() ? 2 : 1);
    return name;
}

QString randomTag()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return tag;
}

// The file system of `folder` (by its path) allows names of so many bytes.
long nameMaxOf(const QString &folder)
{
    const long max = ::pathconf(native(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// Renames `from` to `to` unless `to` exists (EEXIST then).
int renameNew(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that rename: a link is as exclusive.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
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

    // A file the user made read-only is not replaced behind their back.
    if (info.exists() && !info.isWritable())
        throw WriteError(WriteError::Open, path, EACCES);
    // The replacement is renamed over the target: over a pipe or a device node (which root may
    // rename over) that would put a regular file in its place.
    if (info.exists() && !info.isFile() && !info.isDir())
        throw WriteError(WriteError::NotRegular, path,
            QCoreApplication::translate("Files", "it is not a regular file"));
    if (info.isDir())
        throw WriteError(WriteError::Open, path, QStringLiteral("Filename refers to a directory"));

    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo target(m_target);
    m_nameMax = nameMaxOf(target.absolutePath());
    // Checked now: with no name of its own, the content would meet the limit only when put in
    // place, after the rest of its set.
    if (native(target.fileName()).size() > m_nameMax)
        throw WriteError(WriteError::Open, path, ENAMETOOLONG);
    struct stat old
    {
    };
    m_targetExisted = ::lstat(native(m_target).constData(), &old) == 0;

    // Until the old file's permissions are copied, nobody else may read the new content.
    const mode_t mode = m_targetExisted ? 0600 : 0666;
    int descriptor
        = ::open(native(target.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // Linked to its name through /proc at the end.
    if (descriptor >= 0 && ::access("/proc/self/fd", X_OK) != 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0) {
        descriptor = openTemporary(&m_temporaryName, [mode](const QByteArray &name) {
            return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        });
        if (descriptor < 0)
            throw WriteError(WriteError::Open, path, errno);
    }
    if (m_targetExisted)
        ::fchmod(descriptor, old.st_mode & 07777);

    m_file = std::make_unique<QFile>();
    if (!m_file->open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        if (!m_temporaryName.isEmpty())
            ::unlink(native(m_temporaryName).constData());
        throw WriteError(WriteError::Open, path, m_file->errorString());
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ReplacementFile::~ReplacementFile()
{
    if (m_file)
        discard();
    if (m_replaced)
        dropOld();
}

int ReplacementFile::openTemporary(
    QString *name, const std::function<int(const QByteArray &)> &open) const
{
    const QFileInfo target(m_target);
    const QString base = shortened(target.fileName(), m_nameMax - 8);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = target.absoluteDir().filePath(QStringLiteral(".%1.%2").arg(base, randomTag()));
        const int result = open(native(*name));
        if (result >= 0)
            return result;
        // Not made: the name is nobody's to remove, or somebody else's.
        if (errno != EEXIST) {
            const int error = errno;
            name->clear();
            errno = error;
            return result;
        }
    }
    name->clear();
    return -1;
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

void ReplacementFile::failReplacing(int error)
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
    // A flush the disk cuts short keeps the rest buffered and gives no reason: tried once more,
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

void ReplacementFile::linkContent(const QString &name)
{
    const QByteArray content
        = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_file->handle());
    if (::linkat(
            AT_FDCWD, content.constData(), AT_FDCWD, native(name).constData(), AT_SYMLINK_FOLLOW)
        != 0)
        failReplacing(errno);
}

void ReplacementFile::replace(eOldFile old)
{
    if (!m_file)
        fail(QStringLiteral("The file was given up."));
    const QByteArray target = native(m_target);
    if (!m_targetExisted) {
        // A file of this name that appeared since is somebody else's: it stays.
        if (m_temporaryName.isEmpty())
            linkContent(m_target);
        else if (renameNew(native(m_temporaryName), target) != 0)
            failReplacing(errno);
        m_temporaryName.clear();
        m_replaced = true;
        closeContent();
        return;
    }
    if (m_temporaryName.isEmpty()) {
        const int linked = openTemporary(&m_temporaryName, [this](const QByteArray &name) {
            const QByteArray content
                = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_file->handle());
            return ::linkat(
                AT_FDCWD, content.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
        });
        if (linked != 0)
            failReplacing(errno);
    }
    if (old == eOldFile::Keep) {
        const int kept = openTemporary(&m_keptOld, [&target](const QByteArray &name) {
            return ::link(target.constData(), name.constData());
        });
        // Gone meanwhile, or on a file system without links: nothing to put back.
        if (kept != 0)
            m_keptOld.clear();
    }
    if (::rename(native(m_temporaryName).constData(), target.constData()) != 0) {
        const int error = errno;
        if (!m_keptOld.isEmpty())
            ::unlink(native(m_keptOld).constData());
        m_keptOld.clear();
        failReplacing(error);
    }
    m_temporaryName.clear();
    m_replaced = true;
    closeContent();
}

void ReplacementFile::restore()
{
    if (!m_replaced)
        return;
    // An old file that could not be kept aside is gone already: the new one stays then.
    if (!m_keptOld.isEmpty())
        ::rename(native(m_keptOld).constData(), native(m_target).constData());
    else if (!m_targetExisted)
        ::unlink(native(m_target).constData());
    m_keptOld.clear();
    m_replaced = false;
}

void ReplacementFile::dropOld()
{
    if (!m_keptOld.isEmpty())
        ::unlink(native(m_keptOld).constData());
    m_keptOld.clear();
    m_replaced = false;
}

void ReplacementFile::closeContent()
{
    m_file.reset();
    QIODevice::close();
}

void ReplacementFile::discard()
{
    if (m_file) {
        if (!m_temporaryName.isEmpty())
            ::unlink(native(m_temporaryName).constData());
        m_temporaryName.clear();
        m_file.reset();
    }
    QIODevice::close();
}

} // namespace toolbox::qt::files
