/*
 * Turns a failed file operation into one sentence for the user, from either an errno number or the
 * words given for it. Both forms are looked up in one table of known reasons, whose English words
 * are also the keys for translation. The reason found is then set, with the path, into the
 * sentence for the kind of failure. The exception keeps the finished texts, so a later change of
 * language doesn't alter them.
 */
#include "toolbox/qt/files/WriteError.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace toolbox::qt::files {

namespace {

// Must equal the literal in the QT_TRANSLATE_NOOP marks: a lookup in another context finds no
// translation and gives the English text back.
const char *const kContext = "Files";

// The failures a user's write meets, by their system code, in the system's English words:
// Qt reports four of them in English whatever the language (qt_error_string), the rest as
// strerror does in the system's locale.
struct sKnownReason
{
    int error;
    const char *text;
};

// Order matters for EISDIR: a lookup by number stops at the first row, "Is a directory"; the two
// later rows serve only to recognise texts.
const sKnownReason kKnownReasons[] = {
    { EACCES, QT_TRANSLATE_NOOP("Files", "Permission denied") },
    { EPERM, QT_TRANSLATE_NOOP("Files", "Operation not permitted") },
    { EROFS, QT_TRANSLATE_NOOP("Files", "Read-only file system") },
    { ENOSPC, QT_TRANSLATE_NOOP("Files", "No space left on device") },
    { EDQUOT, QT_TRANSLATE_NOOP("Files", "Disk quota exceeded") },
    { EFBIG, QT_TRANSLATE_NOOP("Files", "File too large") },
    { ENOENT, QT_TRANSLATE_NOOP("Files", "No such file or directory") },
    { ENOTDIR, QT_TRANSLATE_NOOP("Files", "Not a directory") },
    { EISDIR, QT_TRANSLATE_NOOP("Files", "Is a directory") },
    // Qt's own words for a file name that is a folder's.
    { EISDIR, QT_TRANSLATE_NOOP("Files", "Filename refers to a directory") },
    // Qt's own words for a folder opened as a file to read.
    { EISDIR, QT_TRANSLATE_NOOP("Files", "file to open is a directory") },
    { EEXIST, QT_TRANSLATE_NOOP("Files", "File exists") },
    { ENAMETOOLONG, QT_TRANSLATE_NOOP("Files", "File name too long") },
    { ELOOP, QT_TRANSLATE_NOOP("Files", "Too many levels of symbolic links") },
    { EMFILE, QT_TRANSLATE_NOOP("Files", "Too many open files") },
    { EIO, QT_TRANSLATE_NOOP("Files", "Input/output error") },
    { EBUSY, QT_TRANSLATE_NOOP("Files", "Device or resource busy") },
};

QString translated(const char *text) { return QCoreApplication::translate(kContext, text); }

// Both values go into one arg call, so a path that contains "%2" stays as it is and isn't filled
// with the reason.
QString messageOf(WriteError::eKind kind, const QString &path, const QString &reason)
{
    switch (kind) {
    case WriteError::CreateFolder:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't create the folder '%1': %2."))
            .arg(path, reason);
    case WriteError::Open:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't open the file '%1' for writing: %2."))
            .arg(path, reason);
    case WriteError::Write:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't write the file '%1': %2."))
            .arg(path, reason);
    case WriteError::Remove:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't remove the file '%1': %2."))
            .arg(path, reason);
    case WriteError::Rename:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't rename the file '%1': %2."))
            .arg(path, reason);
    case WriteError::NoFreeName:
        return translated(QT_TRANSLATE_NOOP("Files", "Can't find a free name for '%1': %2."))
            .arg(path, reason);
    case WriteError::NotRegular:
    case WriteError::Busy:
        break;
    }
    return translated(QT_TRANSLATE_NOOP("Files", "Can't write to '%1': %2.")).arg(path, reason);
}

} // namespace

// The base is built before the members, so m_message can be read back from what(); both
// conversions use UTF-8.
WriteError::WriteError(eKind kind, const QString &path, const QString &reason)
    : std::runtime_error(messageOf(kind, path, systemReason(reason)).toStdString())
    , m_kind(kind)
    , m_path(path)
    , m_reason(systemReason(reason))
    , m_message(QString::fromStdString(what()))
{ }

// ENOSPC first becomes the translated "No space left on device"; the other constructor looks that
// text up again and keeps it when no row matches.
WriteError::WriteError(eKind kind, const QString &path, int error)
    : WriteError(kind, path, systemReason(error))
{ }

QString systemReason(int error)
{
    for (const sKnownReason &known : kKnownReasons) {
        if (known.error == error)
            return translated(known.text);
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

QString systemReason(const QString &systemText)
{
    const QString text = systemText.trimmed();
    // Without words of its own here, the message would end in a bare ": .".
    if (text.isEmpty())
        return translated(QT_TRANSLATE_NOOP("Files", "the system gave no reason"));
    // The text may be in English or in the words of the system's locale, so each row is compared
    // both ways.
    for (const sKnownReason &known : kKnownReasons) {
        if (text == QLatin1String(known.text)
            || text == QString::fromLocal8Bit(std::strerror(known.error)))
            return translated(known.text);
    }
    return text;
}

} // namespace toolbox::qt::files
