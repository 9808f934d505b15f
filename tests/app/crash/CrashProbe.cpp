// The program with one addition for the crash tests. With QV_CRASH_PROBE_FAULT set it starts the
// way the program does in batch-fold mode (log file, error handlers, crash handler), then commits
// that fault. Restarted with "--crashdump=..." it is the program in crash-report mode, except that
// with QV_CRASH_PROBE_RECORD set it only appends "<pid> <argument>" to that file and ends, and
// with QV_CRASH_PROBE_BOX set it writes "<pid>", the title, text and informative text of each box
// to that file before the real box shows. With QV_CRASH_PROBE_FOLDER set it only arms the crash
// handler for that folder (and checks that a second set-up is ignored) before the fault.

#include "app/crash/BreakpadLib.h"
#include "app/crash/ExceptionHandler.h"
#include "app/shell/startup/Application.h"
#include "app/shell/startup/ProgramEntry.h"
#include "qmlui/QtPlatformUi.h"
#include "qmlui/platformUi.h"
#include "tests/support/Patience.h"
#include "tests/support/Sanitizers.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// ---- the allocator, with a gate a test thread can close ----------------------------------------
// Once a thread holds `s_allocatorLock`, every allocation and release in the process waits for it
// for ever: a crash handler that allocates would never finish. The C library's allocator is
// wrapped; a sanitizer brings an allocator of its own, whose hooks (run by every allocation and
// release) pass the gate instead.

extern "C" {
#ifdef QV_SANITIZED_HEAP
int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void *, size_t), void (*free_hook)(const volatile void *));
#else
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
#endif
}

namespace {

pthread_mutex_t s_allocatorLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> s_allocatorGated { false };

void passAllocatorGate()
{
    if (s_allocatorGated.load()) {
        pthread_mutex_lock(&s_allocatorLock);
        pthread_mutex_unlock(&s_allocatorLock);
    }
}

} // namespace

#ifdef QV_SANITIZED_HEAP
namespace {

void gateAllocation(const volatile void *, size_t) { passAllocatorGate(); }
void gateRelease(const volatile void *) { passAllocatorGate(); }

} // namespace
#else
extern "C" {
void *malloc(size_t size)
{
    passAllocatorGate();
    return __libc_malloc(size);
}
void free(void *pointer)
{
    passAllocatorGate();
    __libc_free(pointer);
}
void *calloc(size_t count, size_t size)
{
    passAllocatorGate();
    return __libc_calloc(count, size);
}
void *realloc(void *pointer, size_t size)
{
    passAllocatorGate();
    return __libc_realloc(pointer, size);
}
}
#endif

namespace {

volatile int *s_nowhere = nullptr;

// The faults are the point here: the undefined-behaviour checks of an instrumented build must not
// stop them before the processor does.
[[noreturn]] __attribute__((no_sanitize("null"))) void writeNowhere()
{
    *s_nowhere = 1;
    std::abort();
}

__attribute__((no_sanitize("integer-divide-by-zero"))) void divideByZero()
{
    volatile int one = 1;
    volatile int zero = 0;
    volatile int quotient = one / zero;
    (void)quotient;
}

int recurse(int depth)
{
    if (depth == -1) // never: the stack ends first
        return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

// Holds the allocator's lock for ever, with two more threads stuck allocating behind it.
void closeAllocatorGate()
{
    for (int i = 0; i < 2; ++i) {
        std::thread([] {
            for (;;)
                free(malloc(64));
        }).detach();
    }
    static std::atomic<bool> held { false };
    std::thread([] {
        pthread_mutex_lock(&s_allocatorLock);
        s_allocatorGated = true;
        held = true;
        for (;;)
            ::pause();
    }).detach();
    while (!held.load()) { }
}

// The end (the first byte past it) of an executable mapping that no other executable mapping
// follows at once, so that the end itself is no code; 0 when there is none.
std::uint64_t endOfSomeCode()
{
    std::FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> code;
    unsigned long begin = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    while (std::fscanf(maps, "%lx-%lx %4s%*[^\n]", &begin, &end, permissions) == 3) {
        if (permissions[2] == 'x')
            code.emplace_back(begin, end);
    }
    std::fclose(maps);
    for (const auto &mapping : code) {
        const auto followed = [&](const auto &other) { return other.first == mapping.second; };
        if (std::none_of(code.cbegin(), code.cend(), followed))
            return mapping.second;
    }
    return 0;
}

// Faults with a mapping's last byte of code and its end on the stack, having said which.
[[noreturn]] void faultWithAMappingsEndOnTheStack()
{
    const std::uint64_t end = endOfSomeCode();
    std::fprintf(stderr, "code ends at %llx\n", static_cast<unsigned long long>(end));
    volatile std::uint64_t words[2] = { end - 1, end };
    (void)words[0];
    writeNowhere();
}

[[noreturn]] void commitFault(const std::string &fault)
{
    if (fault == "segv")
        writeNowhere();
    if (fault == "abort")
        std::abort();
    if (fault == "ill")
        __builtin_trap();
    if (fault == "fpe")
        divideByZero();
    if (fault == "bus") {
        char name[] = "/tmp/qv-crash-probe-XXXXXX";
        const int fd = ::mkstemp(name);
        ::unlink(name);
        auto *bytes = static_cast<volatile char *>(
            ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        bytes[0] = 1; // past the end of the empty file
    }
    if (fault == "stack_overflow")
        std::exit(recurse(0));
    if (fault == "pool_segv") {
        QThreadPool::globalInstance()->start([] { writeNowhere(); });
        QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs);
    }
    if (fault == "two_threads") {
        std::atomic<int> ready { 0 };
        for (int i = 0; i < 2; ++i) {
            QThreadPool::globalInstance()->start([&ready] {
                ++ready;
                while (ready.load() < 2) { }
                writeNowhere();
            });
        }
        QThreadPool::globalInstance()->waitForDone(qv::test::kPatienceMs);
    }
    if (fault == "mapping_end")
        faultWithAMappingsEndOnTheStack();
    if (fault == "allocator_held") {
        closeAllocatorGate();
        writeNowhere();
    }
    std::fprintf(stderr, "unknown fault '%s'\n", fault.c_str());
    std::exit(2);
}

// A crash handler whose own filter faults: the process must end at once, without a restart.
[[noreturn]] void faultInsideHandler()
{
    static app::crash::ExceptionHandler handler(
        "/nonexistent-folder", [](void *) -> bool { writeNowhere(); }, nullptr, nullptr, true,
        std::string());
    writeNowhere();
}

class RecordingPlatformUi : public ui::QtPlatformUi
{
public:
    explicit RecordingPlatformUi(const char *path)
        : m_path(path)
    { }
    int execMessageBox(const ui::sMessageBox &box, QWidget *parent) override
    {
        if (FILE *file = std::fopen(m_path, "a")) {
            std::fprintf(file, "%d\n%s\n%s\n%s\n", static_cast<int>(::getpid()),
                box.title.toUtf8().constData(), box.text.toUtf8().constData(),
                box.informativeText.toUtf8().constData());
            std::fclose(file);
        }
        return ui::QtPlatformUi::execMessageBox(box, parent);
    }

private:
    const char *m_path;
};

} // namespace

int main(int argc, char **argv)
{
#ifdef QV_SANITIZED_HEAP
    __sanitizer_install_malloc_and_free_hooks(&gateAllocation, &gateRelease);
#endif
    const bool restarted = argc == 2 && std::strncmp(argv[1], "--crashdump=", 12) == 0;
    if (restarted) {
        if (const char *record = std::getenv("QV_CRASH_PROBE_RECORD")) {
            FILE *file = std::fopen(record, "a");
            if (!file)
                return 3;
            std::fprintf(file, "%d %s\n", static_cast<int>(::getpid()), argv[1]);
            return std::fclose(file) == 0 ? 0 : 3;
        }
        if (const char *boxes = std::getenv("QV_CRASH_PROBE_BOX")) {
            RecordingPlatformUi platform(boxes);
            const ui::ScopedPlatformUi installed(platform);
            return runProgram(argc, argv);
        }
        return runProgram(argc, argv);
    }
    const char *fault = std::getenv("QV_CRASH_PROBE_FAULT");
    if (!fault)
        return runProgram(argc, argv);
    if (std::strcmp(fault, "inside_handler") == 0)
        faultInsideHandler();
    if (const char *folder = std::getenv("QV_CRASH_PROBE_FOLDER")) {
        // Only the handler, for this folder; a second set-up must change nothing.
        QCoreApplication application(argc, argv);
        if (!BreakpadLib::SetupHandler(QString::fromLocal8Bit(folder))
            || BreakpadLib::SetupHandler(QStringLiteral("Quorvel")))
            return 4;
        commitFault(fault);
    }
    const auto application = bootstrapApplication(argc, argv);
    commitFault(fault);
}
