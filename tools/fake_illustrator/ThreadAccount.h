#pragma once

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace fake_illustrator {

// The kernel's account of a thread of this process (its schedstat): the processor time it has
// used and how long it has waited for a processor while ready to run, in ns; zero where the
// kernel does not keep it. Stall meters read it beside the thread they measure, so it is read
// without the heap: that thread's allocations must not wait for the meter's.
struct sThreadAccount
{
    std::int64_t running = 0;
    std::int64_t queued = 0;
};

inline sThreadAccount threadAccount(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(thread));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[128] = {};
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long long running = 0;
    long long queued = 0;
    if (count <= 0 || std::sscanf(text, "%lld %lld", &running, &queued) != 2)
        return {};
    return { running, queued };
}

} // namespace fake_illustrator
