#include "toolbox/qt/files/FolderLock.h"

#include "toolbox/qt/files/Folders.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace toolbox::qt::files {

FolderLock::FolderLock(const QString &path)
{
    makeFolders(path);
    // Not passed on to child processes, which would hold the folder after this object is gone.
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
