#pragma once

#include <QByteArray>
#include <QString>

// File work of the translation manager and the translation editor. Failures throw
// std::runtime_error with a fixed English text, shown to the user as it is. Any thread.
namespace translation::utils {

// `name` with "..", then each of / \ " ' ` ~ | , ? < > : ; * ^ $ # @ replaced by
// `replacement`, in that order, so a user-chosen name stays one plain file name.
QString SanitizeFilename(const QString &name, const QString &replacement);

// All bytes of the file; throws std::runtime_error naming the file and the system's reason,
// in the user's language, when it cannot be opened for reading.
QByteArray ReadAllFile(const QString &path);

// Writes `data` to `path`, creating the missing folders first. The old file is replaced only by
// a complete new one that is on disk: a failed write (a full disk) leaves it as it was. Throws
// "Can't create directory.", "Can't open the file." or "Can't write the data.".
void SaveDataToFile(const QString &path, const QByteArray &data);

} // namespace translation::utils
