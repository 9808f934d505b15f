// Runs a program and reports what the kernel measured of it: its exit code, wall time and peak
// resident memory. A process started from the test itself would carry the test's own memory in
// that peak (a forked process starts with its parent's pages); started from this small program,
// it carries only this one's.
//     measure_run REPORT PROGRAM [ARGUMENT...]
// REPORT gets "exit <code>", "milliseconds <n>" and "kilobytes <n>", one a line; the exit code
// is -1 for a program ended by a signal. The program dies with this one.

#include <chrono>
#include <cstdio>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) { }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start)
                                  .count();
    FILE *report = std::fopen(argv[1], "w");
    if (!report)
        return 2;
    std::fprintf(report, "exit %d\nmilliseconds %lld\nkilobytes %ld\n",
        WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<long long>(milliseconds),
        usage.ru_maxrss);
    std::fclose(report);
    return 0;
}
