#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/app/support/XDisplay.h" // waitUntil
#include "tests/support/TestFiles.h" // readAll

#include <sys/types.h>

namespace qv::test {

// How a process that this test started and waited for by its own means ended: exit code or
// signal. Processes that a crashed child restarts become children of this test process (it is
// made a subreaper), so their ends are known too.
struct sEnd
{
    bool finished = false; // false: still running when the wait gave up (it was killed then)
    bool signalled = false;
    int code = 0; // exit code, or the signal when signalled
};

// Makes orphaned descendants of this process its children. Call once before starting processes.
void becomeSubreaper();

// Starts `program` with `arguments` and `environment`; its standard output and error go to
// `outputFile`. Returns its pid, or -1.
pid_t startProcess(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, const QString &outputFile);

// Waits until the child `pid` ends, at most `timeoutMs`; then kills it when
// `killWhenLate`.
sEnd waitForEnd(pid_t pid, int timeoutMs, bool killWhenLate = true);

// The pid of a running process whose arguments include `argument`, or -1.
pid_t findProcessWithArgument(const QByteArray &argument);

} // namespace qv::test
