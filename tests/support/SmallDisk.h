#pragma once

#include <QString>

namespace qv::test {

// A small disk for the tests of a full disk: a tmpfs mounted on a fresh folder, filled to leave
// as much room as a case asks. Mounting takes root's rights, so a test that makes one runs as
// root of namespaces of its own (runsAsRootOfOwnNamespaces), as a plain user and as root alike;
// elsewhere the mount fails the test, saying so. The disk is unmounted when it goes, also after
// a failed assertion. One test at a time.
class SmallDisk
{
public:
    // Mounts `bytes` of tmpfs on the new folder `path` (made, and removed again at the end).
    explicit SmallDisk(const QString &path, qint64 bytes = qint64(64) << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    QString path() const { return m_path; }
    // The bytes a file of `size` bytes takes on the disk: whole pages.
    static qint64 pagesOf(qint64 size);

    // While it lives, the disk has `bytes` of room left (whole pages, rounded down). Removes its
    // filler when it goes.
    class Room
    {
    public:
        ~Room();
        Room(Room &&) = default;

    private:
        friend class SmallDisk;
        explicit Room(QString filler);
        QString m_filler; // the file that takes the room away; empty once moved from
    };
    Room leaveRoom(qint64 bytes) const;

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace qv::test
