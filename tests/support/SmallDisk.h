#pragma once

#include <QString>

#include <memory>

namespace qv::test {

// A small disk for the tests of a full disk: a tmpfs mounted on a fresh folder where the system
// allows it (as root, as CI runs), filled to leave as much room as a case asks. Where the mount
// is refused, a write fails instead past a file size limit (each file may grow to the room
// asked, no further; SIGXFSZ ignored), in this process and in the programs it starts meanwhile,
// which inherit both. The disk is unmounted when it goes, also after a failed assertion. One
// test at a time.
class SmallDisk
{
public:
    // Mounts `bytes` of tmpfs on the new folder `path` (made, and removed again at the end).
    explicit SmallDisk(const QString &path, qint64 bytes = qint64(64) << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    // The bytes a file of `size` bytes takes on the mounted disk: whole pages.
    static qint64 pagesOf(qint64 size);

    // While it lives, the disk has `bytes` of room left (whole pages, rounded down), or every
    // file may grow to `bytes` where the disk is not mounted. Removes its filler when it goes.
    class Room
    {
    public:
        ~Room();
        Room(Room &&) = default;

    private:
        friend class SmallDisk;
        struct sState;
        explicit Room(std::unique_ptr<sState> state);
        std::unique_ptr<sState> m_state;
    };
    Room leaveRoom(qint64 bytes) const;

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace qv::test
