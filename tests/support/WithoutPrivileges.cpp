#include "tests/support/WithoutPrivileges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qv::test {

namespace {

// Empties the calling thread's capability sets, the permitted one too: a check of access()
// takes a root process's permitted set as its effective one. Capabilities belong to each
// thread, so the rest of the process keeps its own.
bool dropThreadCapabilities()
{
    __user_cap_header_struct header {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

} // namespace

void runWithoutPrivileges(const std::function<void()> &body)
{
    std::thread thread([&body] {
        if (!dropThreadCapabilities()) {
            ADD_FAILURE() << "cannot give up the thread's capabilities: " << std::strerror(errno);
            return;
        }
        body();
    });
    thread.join();
}

} // namespace qv::test
