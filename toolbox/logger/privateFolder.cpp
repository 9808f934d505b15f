/*
 * Creates missing folders from the outermost down, then checks and tightens the last one.
 */
#include "toolbox/logger/privateFolder.h"

#include "toolbox/error/exception.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::logger {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwSystemError(const std::string &what)
{
    throw error::exception(what + ": " + std::generic_category().message(errno));
}

void createFolders(const fs::path &folder)
{
    // Ends the recursion at the nearest existing ancestor: with only /tmp present, /tmp/a/b makes
    // /tmp/a first. Links are not followed, so a dangling link counts as existing.
    if (folder.empty() || fs::exists(fs::symlink_status(folder)))
        return;
    createFolders(folder.parent_path());
    // EEXIST is accepted because another process may have created the folder since the test above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throwSystemError(folder.string());
}

} // namespace

void makePrivateFolder(const std::filesystem::path &folder)
{
    createFolders(folder);
    struct stat info
    {
    };
    if (::lstat(folder.c_str(), &info) != 0)
        throwSystemError(folder.string());
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw error::exception(folder.string() + " is not a folder of this user");
    // 077 selects the group and other bits: 0755 leaves 055 and is changed, 0700 leaves 0 and is
    // not.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throwSystemError(folder.string());
}

} // namespace toolbox::logger
