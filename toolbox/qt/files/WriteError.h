#pragma once

#include <QString>

#include <stdexcept>

namespace toolbox::qt::files {

// A write for the user that failed, and the one place its message is made: what could not be
// done, to which file or folder, and why, in the user's language. Every writer of the program
// throws it, or shows its message, so a failure reads the same wherever it is shown: "Can't
// open the file '/a/b.quorvel3' for writing: Read-only file system.". Any thread.
class WriteError : public std::runtime_error
{
public:
    enum eKind { CreateFolder, Open, Write, Remove, Rename, NotRegular, NoFreeName, Busy };

    // `reason`: the system's words for the failure (Qt's errorString or strerror); those the
    // program knows are shown translated, any other as the system gave it.
    WriteError(eKind kind, const QString &path, const QString &reason);
    // The failure of a system call that set `error` (errno).
    WriteError(eKind kind, const QString &path, int error);

    eKind kind() const { return m_kind; }
    QString path() const { return m_path; }
    // The system's reason, translated where known; never empty.
    QString reason() const { return m_reason; }
    // The whole text for the user, translated; also what() in UTF-8.
    QString message() const { return m_message; }

private:
    eKind m_kind;
    QString m_path;
    QString m_reason;
    QString m_message;
};

// The system's words for `error` (errno), in the user's language where the program knows them.
QString systemReason(int error);
// `systemText`, Qt's or the system's description of a failed file operation, in the user's
// language where the program knows it.
QString systemReason(const QString &systemText);

} // namespace toolbox::qt::files
