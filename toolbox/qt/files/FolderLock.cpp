#include "toolbox/qt/files/FolderLock.h"

#include "toolbox/qt/files/Folders.h"
#include "toolbox/qt/files/WriteError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace toolbox::qt::files {

FolderLock::FolderLock(const QString &path, int mostWaitMs)
{
    makeFolders(path);
    // Not passed on to child processes, which would hold the folder after this object is gone.
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // A lock belongs to its open descriptor: two locks of one process on one folder wait for
    // each other as those of two processes do.
    const QDeadlineTimer deadline(mostWaitMs);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK && deadline.hasExpired()) {
            ::close(descriptor);
            throw WriteError(WriteError::Busy, path, EBUSY);
        }
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(descriptor);
            return;
        }
        QThread::msleep(10);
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
