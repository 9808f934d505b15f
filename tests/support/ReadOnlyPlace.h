#pragma once

#include <QString>

namespace qv::test {

// An existing file or folder made read-only while it lives, its content kept, for the tests of
// refused writes into what is already there. Permission bits do not stop root, so where the
// system allows (as root, as CI runs) it is bound onto itself read-only, and a write fails with
// "Read-only file system"; elsewhere, or when asked for, it loses its write bits, and a write
// fails with "Permission denied" for a process that meets them (a user's, or a thread of
// runWithoutPrivileges). It is writable again when it goes, also after a failed assertion.
class ReadOnlyPlace
{
public:
    enum class eWay { AsTheSystemAllows, Bits };

    explicit ReadOnlyPlace(const QString &path, eWay way = eWay::AsTheSystemAllows);
    ~ReadOnlyPlace();
    ReadOnlyPlace(const ReadOnlyPlace &) = delete;
    ReadOnlyPlace &operator=(const ReadOnlyPlace &) = delete;

    // The system's reason a write into it fails, in English: errno's text.
    QString reason() const;

private:
    QString m_path;
    unsigned m_mode = 0; // the permission bits it had, where it lost its write bits
    bool m_mounted = false;
};

} // namespace qv::test
