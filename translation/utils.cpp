#include "translation/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace translation::utils {

QString SanitizeFilename(const QString &name, const QString &replacement)
{
    // ".." comes first so that "a/b..c" does not turn into runs of replacements.
    static const char *const kUnsafe[] = { "..", "/", "\\", "\"", "'", "`", "~", "|", ",", "?", "<",
        ">", ":", ";", "*", "^", "$", "#", "@" };
    QString result = name;
    for (const char *unsafe : kUnsafe)
        result.replace(QLatin1String(unsafe), replacement);
    return result;
}

QByteArray ReadAllFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Can't open the file.");
    return file.readAll();
}

void SaveDataToFile(const QString &path, const QByteArray &data)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    folder.mkpath(QStringLiteral("."));
    if (!folder.exists())
        throw std::runtime_error("Can't create directory.");
    // The saved file is renamed over the target, which must not put a regular file in the
    // place of a pipe or device node; a link is followed to its target.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw std::runtime_error(
            "Can't write to '" + path.toStdString() + "': it is not a regular file.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Can't open the file.");
    if (file.write(data) < data.size())
        throw std::runtime_error("Can't write the data.");
    if (!file.commit())
        throw std::runtime_error("Failed to save the data.");
}

} // namespace translation::utils
