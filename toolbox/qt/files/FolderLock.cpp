#include "toolbox/qt/files/FolderLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace toolbox::qt::files {

namespace {

// `path` itself when it is a folder, otherwise the nearest folder on the way up to the root.
QString nearestFolder(const QString &path)
{
    QFileInfo folder(QDir::cleanPath(QDir(path).absolutePath()));
    while (!folder.isDir() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    return folder.absoluteFilePath();
}

} // namespace

FolderLock::FolderLock(const QString &path)
{
    // Where it cannot be made, the writer that made the lock meets the reason when it writes.
    QDir().mkpath(path);
    // Not passed on to child processes, which would hold the folder after this object is gone.
    const int descriptor = ::open(
        QFile::encodeName(nearestFolder(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // A lock belongs to its open descriptor: two locks of one process on one folder wait for
    // each other as those of two processes do.
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor drops its lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace toolbox::qt::files
