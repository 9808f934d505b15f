#include "tests/support/WithoutPrivileges.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <linux/capability.h>
#include <sys/stat.h>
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

QStringList commandWithoutPrivileges(const QString &program, const QStringList &arguments)
{
    return QStringList { QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-all"),
        QStringLiteral("--inh-caps=-all"), QStringLiteral("--"), program }
    + arguments;
}

bool chmodAsOthersSeeIt(const QString &path, mode_t mode)
{
    const mode_t others = mode & 07;
    if (::chmod(QFile::encodeName(path).constData(), others << 6 | others << 3 | others) == 0)
        return true;
    ADD_FAILURE() << "cannot change the mode of " << path.toStdString() << ": "
                  << std::strerror(errno);
    return false;
}

} // namespace qv::test
