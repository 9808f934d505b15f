#include "toolbox/qt/files/Folders.h"

#include "toolbox/qt/files/WriteError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace toolbox::qt::files {

void makeFolders(const QString &path)
{
    // The missing folders, outermost first.
    QStringList missing;
    for (QFileInfo folder(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
         !folder.isDir() && !folder.isRoot(); folder.setFile(folder.absolutePath()))
        missing.prepend(folder.absoluteFilePath());
    for (const QString &folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
            continue;
        const int error = errno;
        // Made meanwhile by someone else: as good.
        if (error == EEXIST && QFileInfo(folder).isDir())
            continue;
        // The system's "File exists" leaves the user to guess that a file stands in the way.
        if (error == EEXIST)
            throw WriteError(WriteError::CreateFolder, QDir::toNativeSeparators(folder),
                QCoreApplication::translate("Files", "it is a file, not a folder"));
        throw WriteError(WriteError::CreateFolder, QDir::toNativeSeparators(folder), error);
    }
}

} // namespace toolbox::qt::files
