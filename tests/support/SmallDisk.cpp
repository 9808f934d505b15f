/*
 * Mounts a tmpfs of a given size and uses up its space on request. leaveRoom() measures what is
 * free, reserves the surplus in a filler file and hands that file to a Room, whose destructor
 * deletes it and so frees the space. The amounts are counted in whole pages of kPage bytes.
 */
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr qint64 kPage = 4096;
const QString kFiller = QStringLiteral(".filler");

} // namespace

SmallDisk::SmallDisk(const QString &path, qint64 bytes)
    : m_path(path)
{
    QDir(path).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
        == 0;
    EXPECT_TRUE(m_mounted) << "cannot mount a small disk on " << path.toStdString() << " ("
                           << std::strerror(errno)
                           << "): the test runs as root of namespaces of its own first "
                              "(runsAsRootOfOwnNamespaces)";
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        EXPECT_EQ(::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH), 0)
            << std::strerror(errno);
    QDir(m_path).removeRecursively();
}

// Adding kPage - 1 before the division rounds up: 1 and 4096 bytes both give 4096, 4097 gives
// 8192, and 0 stays 0.
qint64 SmallDisk::pagesOf(qint64 size) { return (size + kPage - 1) / kPage * kPage; }

SmallDisk::Room SmallDisk::leaveRoom(qint64 bytes) const
{
    struct statvfs disk
    {
    };
    EXPECT_EQ(::statvfs(QFile::encodeName(m_path).constData(), &disk), 0);
    const qint64 available = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    // Rounds the wanted room down to pages and takes the rest. With 67108864 bytes available and
    // 10000 asked for, 8192 stay free and the filler takes 67100672.
    const qint64 taken = available - bytes / kPage * kPage;
    EXPECT_GE(taken, 0) << "the disk has only " << available << " bytes";
    const QString filler = QDir(m_path).filePath(kFiller);
    const int fd = ::open(
        QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    // posix_fallocate reserves real pages, where merely setting the length would leave a sparse
    // file that takes no room. It refuses a length of zero, hence the check.
    if (taken > 0)
        EXPECT_EQ(::posix_fallocate(fd, 0, off_t(taken)), 0);
    ::close(fd);
    return Room(filler);
}

SmallDisk::Room::Room(QString filler)
    : m_filler(std::move(filler))
{ }

SmallDisk::Room::~Room()
{
    // A Room that was moved from holds no name, so the filler goes only with the Room that owns it
    // last.
    if (!m_filler.isEmpty())
        QFile::remove(m_filler);
}

} // namespace qv::test
