#pragma once

#include <string>

namespace app::crash {

// The process's crash handler. Once armed it catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT
// on every thread (on an alternate stack on the thread that armed it, so a stack overflow there
// is caught too), asks `filter` whether to write a dump, writes "<folder>/<id>.dmp" (DumpFormat.h),
// hands folder and id to `callback`, and ends the process with the signal it received.
//
// Everything the handler touches is prepared here: it allocates nothing, takes no lock and makes
// only async-signal-safe calls, so a crash while any thread holds the allocator's lock or the
// logger's lock still produces a dump. The two callbacks run inside the handler under the same
// rules. Only one thread reports: another thread that crashes meanwhile waits for the process to
// end; a fault inside the handler itself ends the process at once with the default action.
//
// One per process, made on the main thread and never destroyed.
class ExceptionHandler
{
public:
    using FilterCallback = bool (*)(void *context);
    using MinidumpCallback
        = bool (*)(const char *dumpFolder, const char *dumpId, void *context, bool succeeded);

    // `logFile` (may be empty) is recorded in every dump as the crashed run's log.
    ExceptionHandler(const std::string &dumpFolder, FilterCallback filter,
        MinidumpCallback callback, void *context, bool install, const std::string &logFile);
    ExceptionHandler(const ExceptionHandler &) = delete;
    ExceptionHandler &operator=(const ExceptionHandler &) = delete;

    // The identifier of this process's dump, chosen when the handler was made.
    const std::string &dumpId() const;
};

// Creates `folder` and its missing parents (mode 0700). Async-signal-safe; `folder` must be
// shorter than 4096 bytes. False when it is not, afterwards, a real folder (no link) of this
// user.
bool makeFolders(const char *folder);

// Starts `argv[0]` with `argv` and `envp` in a session of its own, detached from this process:
// no allocation, no fork handlers, every descriptor but 0, 1 and 2 closed and every signal
// unblocked in the child. Async-signal-safe. False when no child could be made.
bool startDetached(const char *const *argv, const char *const *envp);

} // namespace app::crash
