/*
 * Takes write access from an existing path and gives it back in the destructor. The constructor
 * either binds the path onto itself, noted in m_mounted, or clears its write bits and keeps the
 * old ones in m_mode. The destructor undoes whichever of the two was done.
 */
#include "tests/support/ReadOnlyPlace.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {

ReadOnlyPlace::ReadOnlyPlace(const QString &path, eWay way)
    : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    if (way == eWay::AsTheSystemAllows && ::geteuid() == 0) {
        // A bind is made writable, then made read-only by a second call.
        m_mounted = ::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) == 0;
        EXPECT_TRUE(m_mounted) << "root could not bind " << path.toStdString() << ": "
                               << std::strerror(errno);
        if (m_mounted) {
            EXPECT_EQ(::mount(nullptr, native.constData(), nullptr,
                          MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
                0)
                << std::strerror(errno);
            // Returns even when the remount failed, because the bind exists by now and m_mounted
            // makes the destructor take it off.
            return;
        }
    }
    struct stat status
    {
    };
    if (::stat(native.constData(), &status) != 0) {
        ADD_FAILURE() << path.toStdString() << ": " << std::strerror(errno);
        return;
    }
    // Keeps the permission bits with setuid, setgid and sticky, without the file type. A mode of
    // 0644 is stored as such and becomes 0444 below.
    m_mode = status.st_mode & 07777;
    EXPECT_EQ(::chmod(native.constData(), m_mode & ~0222u), 0) << std::strerror(errno);
}

ReadOnlyPlace::~ReadOnlyPlace()
{
    const QByteArray native = QFile::encodeName(m_path);
    // With neither a mount nor a stored mode, as after a failed stat, there is nothing to undo.
    if (m_mounted)
        EXPECT_EQ(::umount2(native.constData(), MNT_DETACH), 0) << std::strerror(errno);
    else if (m_mode)
        ::chmod(native.constData(), m_mode);
}

QString ReadOnlyPlace::reason() const
{
    return QString::fromLatin1(m_mounted ? "Read-only file system" : "Permission denied");
}

} // namespace qv::test
