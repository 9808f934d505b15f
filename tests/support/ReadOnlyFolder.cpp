/*
 * Makes a fresh folder refuse writes by one of two means, tried in order: a read-only tmpfs, then
 * cleared write bits. The constructor records in m_mounted which of them holds, and both the
 * destructor's clean-up and the text of reason() follow that flag.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {

ReadOnlyFolder::ReadOnlyFolder(const QString &path)
    : m_path(path)
{
    QDir(path).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    const QByteArray native = QFile::encodeName(path);
    // A failed mount is no test failure by itself: a plain user gets here too and goes on to the
    // permission bits.
    m_mounted = ::mount("tmpfs", native.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755")
        == 0;
    if (m_mounted)
        return;
    // Only a mount stops root.
    EXPECT_NE(::geteuid(), 0u) << "root could not mount a read-only folder: "
                               << std::strerror(errno);
    EXPECT_EQ(::chmod(native.constData(), 0555), 0) << std::strerror(errno);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    const QByteArray native = QFile::encodeName(m_path);
    if (m_mounted)
        EXPECT_EQ(::umount2(native.constData(), MNT_DETACH), 0) << std::strerror(errno);
    else
        ::chmod(native.constData(), 0755);
    // Comes after the unmount, since a folder that is still a mount point cannot be removed.
    QDir(m_path).removeRecursively();
}

QString ReadOnlyFolder::reason() const
{
    return QString::fromLatin1(m_mounted ? "Read-only file system" : "Permission denied");
}

} // namespace qv::test
