#pragma once

#include <QString>

namespace toolbox::qt::files {

// Keeps other writers that take this lock out of one folder while it lives: an exclusive lock
// on the folder itself, which another process, or another FolderLock of this process, waits
// for. It makes choosing free names in a folder and creating their files one step for them.
// The system drops the lock with the process that holds it, so a program that dies leaves
// nothing behind, and nothing is written into the folder. A folder that does not exist yet is
// made first: held through a parent instead, it would be a folder of its own to a writer that
// came once it was made. A file system without such locks (some network shares), or a folder
// the user may not read (a drop box), holds nothing: there ReplacementFile creates each new file
// exclusively, so a writer that came meanwhile keeps its file. The wait has a bound: a holder
// that never lets go (a stopped process) ends it with "Device or resource busy" rather than
// keeping this writer, and the program that waits for it at exit, forever. One thread at a time.
class FolderLock
{
public:
    // The longest wait for another holder, by default.
    static constexpr int kMostWaitMs = 120000;

    // Makes the folder at `path` where it is missing (throws WriteError as makeFolders does when
    // it cannot), waits until it is free, then holds it; throws WriteError(Busy) when it is not
    // free within `mostWaitMs`.
    explicit FolderLock(const QString &path, int mostWaitMs = kMostWaitMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // True while the folder is held; false where it could not be (see above).
    bool held() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

} // namespace toolbox::qt::files
