/*
 * Collects new file contents and deletions, then puts them in place in steps, with the checks that
 * can fail ahead of the first change to an old file. `create` and `remove` keep a path in at most
 * one of their two lists, the later call winning. `commit` finishes every file, stages them all,
 * replaces them one by one and deletes last. A set dropped without a commit takes its temporary
 * files with it, then the folders it left empty.
 */
#include "toolbox/qt/files/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace toolbox::qt::files {

namespace {

// The signals that end a program from outside on request: Ctrl-C, a closed terminal, `kill`.
constexpr int kTerminations[] = { SIGINT, SIGTERM, SIGHUP };

// The type a signal handler may write. It holds one signal: a later one overwrites an earlier one.
volatile std::sig_atomic_t s_heldSignal = 0;

void holdSignal(int signal) { s_heldSignal = signal; }

// While one lives, the termination signals are caught and remembered; when the last one goes,
// the earlier actions come back and a signal that came meanwhile is raised again, so it takes
// effect with every set of files either untouched or complete. Any thread: several sets may
// commit at once.
class TerminationHold
{
public:
    // Only the first holder installs the handler: a second would save `holdSignal` itself as the
    // earlier action, and the signals would stay caught for good.
    TerminationHold()
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        if (s_holders++ > 0)
            return;
        s_heldSignal = 0;
        struct sigaction hold
        {
        };
        hold.sa_handler = &holdSignal;
        sigemptyset(&hold.sa_mask);
        for (std::size_t i = 0; i < std::size(kTerminations); ++i)
            ::sigaction(kTerminations[i], &hold, &s_earlier[i]);
    }

    ~TerminationHold()
    {
        const std::lock_guard<std::mutex> lock(s_lock);
        if (--s_holders > 0)
            return;
        for (std::size_t i = 0; i < std::size(kTerminations); ++i)
            ::sigaction(kTerminations[i], &s_earlier[i], nullptr);
        // Raised after the earlier actions are back, or `holdSignal` would just catch it again.
        if (const int held = s_heldSignal)
            std::raise(held);
    }

    TerminationHold(const TerminationHold &) = delete;
    TerminationHold &operator=(const TerminationHold &) = delete;

private:
    static inline std::mutex s_lock;
    static inline int s_holders = 0;
    static inline struct sigaction s_earlier[std::size(kTerminations)] {};
};

} // namespace

FileSet::FileSet() = default;

FileSet::~FileSet()
{
    m_files.clear();
    // Deepest first; a folder that holds anything now stays.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
        QDir().rmdir(*folder);
}

void FileSet::noteMissingFolders(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(QFileInfo(path).absolutePath()); !folder.exists();
         folder.setFile(folder.absolutePath())) {
        if (m_madeFolders.contains(folder.absoluteFilePath()) || folder.isRoot())
            break;
        // For /a/b/c/file with only /a present, this notes /a/b and then /a/b/c.
        missing.prepend(folder.absoluteFilePath());
    }
    m_madeFolders += missing;
}

QIODevice &FileSet::create(const QString &path)
{
    m_removed.erase(path);
    auto &file = m_files[path];
    file.reset();
    noteMissingFolders(path);
    try {
        file = std::make_unique<ReplacementFile>(path);
    } catch (...) {
        // No null pointer may stay in the map, since `commit` calls through each entry.
        m_files.erase(path);
        throw;
    }
    return *file;
}

void FileSet::writeFailed(const QIODevice &device)
{
    // The matching file's `writeFailed` throws, so the code after the loop is reached only with a
    // foreign device.
    for (const auto &[path, file] : m_files) {
        if (file.get() == &device)
            file->writeFailed();
    }
    throw std::invalid_argument("FileSet::writeFailed: not a device of this set");
}

void FileSet::remove(const QString &path)
{
    m_files.erase(path);
    m_removed.insert(path);
}

QStringList FileSet::paths() const
{
    QStringList paths;
    for (const auto &entry : m_files)
        paths.append(entry.first);
    return paths;
}

void FileSet::stageAll()
{
    try {
        for (auto &entry : m_files)
            entry.second->stage();
    } catch (const WriteError &) {
        for (auto &entry : m_files)
            entry.second->discard();
        throw;
    }
}

void FileSet::commit(const std::function<void(const QString &)> &committed)
{
    // Done before the signals are held, so the slow writing to disk can still be interrupted.
    for (auto &entry : m_files)
        entry.second->finish();

    std::vector<QString> done;
    std::exception_ptr failure;
    {
        const TerminationHold hold;
        try {
            stageAll();
            for (auto &[path, file] : m_files) {
                file->replace();
                done.push_back(path);
            }
            // Deletions wait until every replacement has succeeded; a failed one skips them all.
            for (const QString &path : m_removed) {
                QFile file(path);
                if (file.exists() && !file.remove())
                    throw WriteError(WriteError::Remove, path, file.errorString());
            }
        } catch (const WriteError &) {
            failure = std::current_exception();
        }
    }
    // The hold has ended by now, so a signal that came meanwhile is raised before any path is
    // reported.
    if (committed) {
        for (const QString &path : done)
            committed(path);
    }
    if (failure)
        std::rethrow_exception(failure);
    m_files.clear();
    m_removed.clear();
    m_madeFolders.clear();
}

} // namespace toolbox::qt::files
