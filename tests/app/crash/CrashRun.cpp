/*
 * Starts processes, waits for their end and finds them by argument, for tests that let programs
 * crash. startProcess() gives a pid that waitForEnd() polls and reaps; findProcessWithArgument()
 * gives the pid of a process started by another one. waitForEnd() works on children only, so
 * becomeSubreaper() has to run first for processes whose own parent dies.
 */
#include "tests/app/crash/CrashRun.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qv::test {

void becomeSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

pid_t startProcess(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, const QString &outputFile)
{
    std::vector<std::string> strings { QFile::encodeName(program).toStdString() };
    for (const QString &argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<std::string> variables;
    for (const QString &variable : environment.toStringList())
        variables.push_back(variable.toStdString());
    // Pointers are taken only once the vector is complete: a push_back that reallocates would move
    // the strings and leave them dangling.
    std::vector<char *> argv;
    for (std::string &text : strings)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &text : variables)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = QFile::encodeName(outputFile).toStdString();
    // The actions run in this order in the child, so the error output joins the file already open;
    // O_APPEND without O_TRUNC keeps what earlier processes wrote.
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

sEnd waitForEnd(pid_t pid, int timeoutMs, bool killWhenLate)
{
    sEnd end;
    int status = 0;
    const bool ended = waitUntil(
        [&] {
            // A result of 0 means still running, and an interrupted call is tried again.
            const pid_t got = ::waitpid(pid, &status, WNOHANG);
            return got == pid || (got < 0 && errno != EINTR);
        },
        timeoutMs);
    if (!ended && !killWhenLate)
        return end;
    // The blocking waitpid after SIGKILL reaps the process, so no zombie stays behind; finished
    // stays false.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return end;
    }
    end.finished = true;
    end.signalled = WIFSIGNALED(status);
    // An exit(3) gives code 3; a death by SIGSEGV sets signalled and gives code 11.
    end.code = end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    return end;
}

pid_t findProcessWithArgument(const QByteArray &argument)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        // Arguments in cmdline are separated by null bytes, so a match needs the whole argument,
        // not a part of it.
        const QList<QByteArray> arguments
            = readAll(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
        if (arguments.contains(argument))
            return pid;
    }
    return -1;
}

} // namespace qv::test
