/*
 * Puts a switch in front of fsync and fdatasync: each call first reads one process-wide atomic
 * error number, which a FailingSync object sets and its destructor resets to 0. A non-zero number
 * fails the call before the descriptor is touched.
 */
#include "tests/support/FailingSync.h"

#include <atomic>
#include <cerrno>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> g_syncError { 0 };

// The C library's function of that name, which the definitions below stand in for.
template <typename Function> Function systemFunction(const char *name)
{
    // RTLD_NEXT searches only the objects after this one, so the lookup does not find the
    // definitions below and recurse.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int failedSync(int error)
{
    errno = error;
    return -1;
}

} // namespace

extern "C" int fsync(int fd)
{
    if (const int error = g_syncError.load())
        return failedSync(error);
    static const auto system = systemFunction<int (*)(int)>("fsync");
    return system(fd);
}

extern "C" int fdatasync(int fd)
{
    if (const int error = g_syncError.load())
        return failedSync(error);
    static const auto system = systemFunction<int (*)(int)>("fdatasync");
    return system(fd);
}

namespace qv::test {

FailingSync::FailingSync(int error) { g_syncError.store(error); }

FailingSync::~FailingSync() { g_syncError.store(0); }

} // namespace qv::test
