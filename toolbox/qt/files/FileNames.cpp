/*
 * Measures and shortens file names in encoded bytes rather than characters, as the file system's
 * limit counts them.
 */
#include "toolbox/qt/files/FileNames.h"

#include <QFile>

#include <climits>

#include <unistd.h>

namespace toolbox::qt::files {

int nameLimitOf(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // `pathconf` gives -1 on an error or where there is no limit; NAME_MAX then stands in.
    return limit > 0 && limit < INT_MAX ? int(limit) : NAME_MAX;
}

int encodedBytes(const QString &name) { return QFile::encodeName(name).size(); }

QString cutToBytes(QString name, int maxBytes)
{
    while (!name.isEmpty() && encodedBytes(name) > maxBytes)
        name.chop(name.size() >= 2 && QChar(name.back()).isLowSurrogate() ? 2 : 1);
    return name;
}

} // namespace toolbox::qt::files
