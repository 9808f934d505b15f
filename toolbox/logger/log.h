#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

namespace toolbox::logger {

class logstream;

// The process-wide logger: one file per run plus the console. Statements (`logstream`)
// are collected without a lock and written as whole lines under the mutex, so any thread
// may log. The file is created afresh by the first statement after `initialize`.
class log
{
public:
    enum eStandardFolder { Temporary = 0, ApplicationSupport = 1 };

    static log &instance();

    // Tests make loggers of their own; the program uses `instance()`.
    log() = default;
    ~log();
    log(const log &) = delete;
    log &operator=(const log &) = delete;

    // Resolves `relativePath` against the base folder (TMPDIR, else the system temporary
    // folder; or the user's data folder) and remembers it. Throws std::runtime_error on an
    // empty path, or once the file is open.
    void initialize(const std::filesystem::path &relativePath, eStandardFolder folder);
    void initialize(const std::filesystem::path &absolutePath);

    // Opens the log file when a path is set and it is not open yet. Failures are written
    // to standard error and retried by the next statement.
    void prepare_file_stream();

    std::filesystem::path filePath() const;
    bool isFileOpen() const;

private:
    friend class logstream;
    void writeLine(const logstream &statement, unsigned outputs, const std::string &text);
    void openFile();

    mutable std::mutex m_mutex;
    int m_file = -1;
    std::atomic<bool> m_fileOpen { false }; // lets statements skip the lock once the file is open
    std::filesystem::path m_filePath;
};

} // namespace toolbox::logger
