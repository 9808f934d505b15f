#pragma once

#include <QString>

namespace qv::test {

// A folder the program cannot write into, for the tests of failed writes. Permission bits do
// not stop root, so where the system allows (as root, as CI runs) it is a tmpfs mounted
// read-only on a fresh folder, and every write fails with "Read-only file system"; elsewhere the
// folder's permission bits make it read-only, and a write fails with "Permission denied". The
// folder is unmounted and removed when it goes, also after a failed assertion.
class ReadOnlyFolder
{
public:
    // Makes `path` (a new folder) read-only.
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    QString path() const { return m_path; }
    // The system's reason a write into it fails, in English: errno's text.
    QString reason() const;

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace qv::test
