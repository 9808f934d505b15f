/*
 * Turns user-chosen names into file names and reads or writes whole files in one call. File errors
 * leave here as std::runtime_error, so callers need a single catch for both directions.
 */
#include "translation/utils.h"

#include "toolbox/qt/files/ReplacementFile.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace translation::utils {

QString SanitizeFilename(const QString &name, const QString &replacement)
{
    // ".." comes first so that "a/b..c" does not turn into runs of replacements.
    static const char *const kUnsafe[] = { "..", "/", "\\", "\"", "'", "`", "~", "|", ",", "?", "<",
        ">", ":", ";", "*", "^", "$", "#", "@" };
    QString result = name;
    // Each pass works on the previous one's result, so a replacement that contains a later entry
    // of the list would be replaced again. With "_", "a...b" becomes "a_.b": single dots stay,
    // which keeps file extensions intact.
    for (const char *unsafe : kUnsafe)
        result.replace(QLatin1String(unsafe), replacement);
    return result;
}

QByteArray ReadAllFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(translate("Files", "Can't open the file '%1' for reading: %2.")
                                     .arg(QDir::toNativeSeparators(path),
                                         toolbox::qt::files::systemReason(file.errorString()))
                                     .toStdString());
    }
    return file.readAll();
}

void SaveDataToFile(const QString &path, const QByteArray &data)
{
    try {
        toolbox::qt::files::ReplacementFile file(path);
        file.write(data);
        file.commit();
    } catch (const toolbox::qt::files::WriteError &error) {
        // Only the text is carried over, so callers needn't know WriteError.
        throw std::runtime_error(error.what());
    }
}

} // namespace translation::utils
