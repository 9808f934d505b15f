/*
 * Tells whether a path is taken and searches numbered candidates for a free one, treating an
 * unclear answer as an error rather than as free.
 */
#include "toolbox/qt/files/FreeNames.h"

#include "toolbox/qt/files/WriteError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace toolbox::qt::files {

bool nameIsTaken(const QString &path)
{
    struct stat entry
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0)
        return true;
    const int error = errno;
    // Only ENOENT means free; ENOTDIR, where a file stands in a folder's place on the way, throws
    // like the rest.
    if (error == ENOENT)
        return false;
    throw WriteError(WriteError::Open, path, error);
}

QString firstFreeName(
    const QString &first, const std::function<std::optional<QString>(int)> &take, int mostTried)
{
    for (int n = 0; n < mostTried; ++n) {
        if (std::optional<QString> name = take(n))
            return *name;
    }
    throw WriteError(WriteError::NoFreeName, first,
        QCoreApplication::translate("Files", "the first %1 names are all taken").arg(mostTried));
}

} // namespace toolbox::qt::files
