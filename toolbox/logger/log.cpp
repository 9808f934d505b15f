/*
 * Resolves the log path, opens the file on demand and writes finished lines to console and file.
 * initialize() only stores the path; each statement's constructor calls prepare_file_stream(),
 * which creates the folder and the file, and its destructor calls writeLine(). One mutex guards
 * the descriptor and the path, while an atomic flag mirrors whether the descriptor is open.
 * Standard exceptions raised while opening or writing end as a message on standard error.
 */
#include "toolbox/logger/log.h"

#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/logger/privateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox::logger {
namespace {

namespace fs = std::filesystem;

// A failed system call, reported like every other toolbox failure: "<what>: <reason>".
[[noreturn]] void throwSystemError(const std::string &what)
{
    throw error::exception(what + ": " + std::generic_category().message(errno));
}

// An empty variable counts as unset. With HOME=/home/a and no XDG_DATA_HOME the data folder is
// /home/a/.local/share.
fs::path standardFolder(log::eStandardFolder folder)
{
    if (folder == log::Temporary) {
        const char *tmpdir = std::getenv("TMPDIR");
        if (tmpdir && *tmpdir)
            return tmpdir;
        return P_tmpdir;
    }
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        return dataHome;
    const char *home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".local" / "share";
}

int openPrivateFile(const fs::path &path)
{
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, O_CLOEXEC
    // closes the descriptor in programs started by exec, and 0600 applies only when the file is
    // created.
    const int fd
        = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    // Asks about the open descriptor, not the path, so the answer concerns the very file that will
    // be written even if the path changes meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || info.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const std::string &bytes)
{
    const char *data = bytes.data();
    size_t left = bytes.size();
    // write() may take only part of the bytes: after 30 of 100, the next round starts at byte 30
    // with 70 left. A call interrupted by a signal is repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwSystemError("write");
        }
        data += written;
        left -= size_t(written);
    }
}

std::string timePrefix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // The text is 9 characters and a terminator, such as "14:03:09 ", so it fits.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S ", &local);
    return text;
}

} // namespace

log &log::instance()
{
    static log logger;
    return logger;
}

log::~log()
{
    if (m_file >= 0)
        ::close(m_file);
}

void log::initialize(const std::filesystem::path &relativePath, eStandardFolder folder)
{
    if (relativePath.empty())
        throw error::exception("Logger initializer requires log dir and file name", true);
    const fs::path base = fs::absolute(standardFolder(folder));
    initialize(fs::absolute(base / relativePath));
}

void log::initialize(const std::filesystem::path &absolutePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tests the open file, not the stored path, so the path can still be replaced until a
    // statement opens it.
    if (m_file >= 0)
        throw error::exception("Logger initializer must be called only once", true);
    m_filePath = absolutePath;
}

void log::prepare_file_stream()
{
    // Pairs with the release store in openFile(). Several threads may pass this test together;
    // openFile() looks at m_file again under the mutex, so the file is not opened and truncated
    // twice.
    if (m_fileOpen.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    openFile();
}

// The caller must hold m_mutex.
void log::openFile()
{
    if (m_file >= 0 || m_filePath.empty())
        return;
    try {
        makePrivateFolder(m_filePath.parent_path());
        m_file = openPrivateFile(m_filePath);
        m_fileOpen.store(m_file >= 0, std::memory_order_release);
    } catch (const std::exception &) {
        std::cerr << "logger encountered internal error in logger::prepare_file_stream()";
    }
}

std::filesystem::path log::filePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filePath;
}

bool log::isFileOpen() const { return m_fileOpen.load(std::memory_order_acquire); }

void log::writeLine(const logstream &statement, unsigned outputs, const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    try {
        const std::string prefix = timePrefix();
        if (outputs & logstream::Console)
            printToConsole(statement, statement.tag(), prefix, text);
        // One string holds the whole line, for example "14:03:09 WARNING:     text" and its
        // newline. Without an open file only the console half is written.
        if (m_file >= 0 && (outputs & logstream::File))
            writeAll(m_file, prefix + statement.tag() + text);
    } catch (const std::exception &) {
        std::cerr << "logger encountered internal error while trying to flush data, "
                     "logstream::~logstream()";
    }
}

} // namespace toolbox::logger
