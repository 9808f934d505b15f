/*
 * Catches fatal signals, writes a dump of the crashed thread from inside the signal handler and
 * then lets the process die of the same signal. The constructor does all work that needs memory or
 * strings in advance, leaves it in the single sHandlerState behind s_state and then installs
 * onSignal. On a crash the first thread to arrive claims that state, asks the filter, runs
 * writeDump, calls the callback and ends the process. Inside writeDump the memory map must come
 * before the stack records, which use the ranges found in it. makeFolders and startDetached use
 * none of this state.
 */
#include "app/crash/ExceptionHandler.h"

#include "app/crash/DumpFormat.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

// Only async-signal-safe calls below the handler's entry point: no allocation, no stdio, no
// locks, no C++ exceptions. Memory that may be unmapped is read through process_vm_readv, which
// reports a bad address instead of faulting.
namespace app::crash {
namespace {

// Used both to install the handler and to restore the default actions. With one list for both, the
// signal that endWith raises again cannot land in onSignal.
constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr std::size_t kPathMax = 4096;
constexpr std::size_t kAltStackSize = 256 * 1024;
// Executable mappings beyond this number are not remembered, so isCode answers false for addresses
// in them. The copy of the map in the dump still has their lines.
constexpr int kMaxRanges = 4096;
constexpr int kMaxFrames = 128;
constexpr int kMaxStackWords = 512;
// The scan covers at most 64 KiB above the stack pointer, which is 8192 words, and stops sooner
// once kMaxStackWords of them were kept.
constexpr std::uint64_t kStackScanBytes = 64 * 1024;

#if defined(__x86_64__)
constexpr std::uint32_t kMachine = 62;
#elif defined(__aarch64__)
constexpr std::uint32_t kMachine = 183;
#else
// On other machines frameStart gives zeros and writeRegisters writes an empty record, but the dump
// still has the signal, names and memory map.
constexpr std::uint32_t kMachine = 0;
#endif

struct sRange
{
    std::uint64_t begin;
    std::uint64_t end;
};

// Everything the handler needs, made when the handler is armed. The scratch space is used by
// the one reporting thread only.
struct sHandlerState
{
    char folder[kPathMax];
    char dumpPath[kPathMax];
    char id[40];
    char logFile[kPathMax];
    // The same id as `id`, kept as a string so that dumpId() can return a reference. The handler
    // itself uses only the character arrays.
    std::string idText;
    ExceptionHandler::FilterCallback filter;
    ExceptionHandler::MinidumpCallback callback;
    void *context;
    // The kernel thread id of the reporting thread, 0 while nobody reports. onSignal never sets it
    // back, so one process reports at most once.
    std::atomic<long> owner { 0 };

    // Used in turn by writeThreadName and writeMemoryMap; neither needs its contents after its
    // record is written.
    char buffer[8192];
    // Collects one line of the map across several reads. Characters beyond its size are dropped,
    // which does no harm because addresses and permissions stand at the front.
    char line[512];
    std::size_t lineLength;
    sRange code[kMaxRanges];
    int codeCount;
    // The mapping that holds the crashed thread's stack pointer; an `end` of 0 means that none was
    // found.
    sRange stack;
    std::uint64_t stackPointer;
    // Shared by writeReturnAddresses and writeStackScan, and therefore as large as the bigger of
    // their two limits.
    std::uint64_t words[kMaxStackWords > kMaxFrames ? kMaxStackWords : kMaxFrames];
};

// onSignal reads this without testing it for null, so it must be set before the first sigaction
// call.
sHandlerState *s_state = nullptr;

// An atomic built on a lock could wait for ever in the handler, if the signal interrupted the
// holder of that lock.
static_assert(std::atomic<long>::is_always_lock_free, "the handler needs a lock-free owner");

long currentThread() { return syscall(SYS_gettid); }

// Continues after a short write and after an interruption. A write of 0 bytes counts as failure,
// since trying again could loop without end.
bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// With size 0 only the header is written, so `data` may be null.
bool writeRecord(int fd, eRecord type, const void *data, std::size_t size)
{
    const sRecordHeader header { static_cast<std::uint32_t>(type),
        static_cast<std::uint32_t>(size) };
    return writeAll(fd, &header, sizeof header) && (size == 0 || writeAll(fd, data, size));
}

// Copies from the process's own memory through the kernel. A partial copy also counts as failure,
// for example when only 8 of 16 bytes are mapped, so `out` is to be used only after true.
bool readMemory(std::uint64_t address, void *out, std::size_t size)
{
    iovec local { out, size };
    iovec remote { reinterpret_cast<void *>(address), size };
    return syscall(SYS_process_vm_readv, ::getpid(), &local, 1UL, &remote, 1UL, 0UL)
        == static_cast<long>(size);
}

void copyText(char *target, std::size_t capacity, const std::string &text)
{
    assert(text.size() < capacity && "path too long for the crash handler");
    // Where assert is compiled out, a text that does not fit is cut to capacity - 1 characters and
    // is still terminated.
    const std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// Gives 32 random hex digits in groups of 8, 4, 4, 4 and 12. With the four dashes that is 36
// characters, which fits the 40 bytes of sHandlerState::id with its terminating zero.
std::string makeDumpId()
{
    std::random_device random;
    char text[40];
    const char *digits = "0123456789ABCDEF";
    int at = 0;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text[at++] = '-';
        text[at++] = digits[random() & 0xF];
    }
    return std::string(text, static_cast<std::size_t>(at));
}

// ---- /proc/self/maps, copied and read at the same time ----------------------------------------

std::uint64_t parseHex(const char *&at, const char *end)
{
    // Stops at the first character that is no lowercase hex digit and leaves `at` there for the
    // caller to check. From "7f10-8000" it returns 0x7f10 with `at` on the dash; without a digit
    // it returns 0.
    std::uint64_t value = 0;
    for (; at < end; ++at) {
        const char c = *at;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// One line: "begin-end perms offset device inode path".
void takeMapLine(sHandlerState &state, const char *line, std::size_t length)
{
    const char *at = line;
    const char *end = line + length;
    const std::uint64_t begin = parseHex(at, end);
    if (at >= end || *at != '-')
        return;
    ++at;
    const std::uint64_t stop = parseHex(at, end);
    // Five characters must remain, the space and the four permission letters. In " r-xp" the
    // execute letter is at[3].
    if (end - at < 5 || *at != ' ')
        return;
    // The stack is recognised by the address it contains and not by a name, which also works for
    // threads other than the main one.
    if (state.stackPointer >= begin && state.stackPointer < stop)
        state.stack = { begin, stop };
    if (at[3] == 'x' && state.codeCount < kMaxRanges)
        state.code[state.codeCount++] = { begin, stop };
}

// A read may end in the middle of a line; the part so far stays in state.line until a later call
// brings the newline.
void takeMapText(sHandlerState &state, const char *text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') {
            takeMapLine(state, state.line, state.lineLength);
            state.lineLength = 0;
        } else if (state.lineLength < sizeof state.line) {
            state.line[state.lineLength++] = text[i];
        }
    }
}

bool isCode(const sHandlerState &state, std::uint64_t address)
{
    for (int i = 0; i < state.codeCount; ++i) {
        if (address >= state.code[i].begin && address < state.code[i].end)
            return true;
    }
    return false;
}

// The map record's size is known only at its end: it is written into the header afterwards.
bool writeMemoryMap(int fd, sHandlerState &state)
{
    // Remembers where the header goes, to overwrite its size of 0 once the map's length is known.
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0 || !writeRecord(fd, eRecord::MemoryMap, nullptr, 0))
        return false;
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return false;
    std::uint32_t size = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(maps, state.buffer, sizeof state.buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the normal end of the file, a negative result a read error that makes the whole
        // record count as failed.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        takeMapText(state, state.buffer, static_cast<std::size_t>(got));
        if (!writeAll(fd, state.buffer, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
        size += static_cast<std::uint32_t>(got);
    }
    ::close(maps);
    // pwrite does not move the file position, so the next record still lands behind the map text.
    const sRecordHeader header { static_cast<std::uint32_t>(eRecord::MemoryMap), size };
    return ok && ::pwrite(fd, &header, sizeof header, start) == sizeof header
        && ::lseek(fd, 0, SEEK_END) >= 0;
}

// ---- the crashed thread ------------------------------------------------------------------------

struct sFrameStart
{
    std::uint64_t pc = 0;
    std::uint64_t fp = 0;
    std::uint64_t sp = 0;
};

// Register 29 is the frame pointer by the AArch64 calling convention. Without a context all three
// values stay 0, which ends the frame walk before its first step.
sFrameStart frameStart(const ucontext_t *context)
{
    sFrameStart start;
    if (!context)
        return start;
#if defined(__x86_64__)
    start.pc = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
    start.fp = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_RBP]);
    start.sp = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    start.pc = context->uc_mcontext.pc;
    start.fp = context->uc_mcontext.regs[29];
    start.sp = context->uc_mcontext.sp;
#endif
    return start;
}

bool writeRegisters(int fd, const ucontext_t *context)
{
    if (!context)
        return writeRecord(fd, eRecord::Registers, nullptr, 0);
#if defined(__x86_64__)
    return writeRecord(
        fd, eRecord::Registers, context->uc_mcontext.gregs, sizeof context->uc_mcontext.gregs);
#elif defined(__aarch64__)
    // Brings the values into the order the dump format prescribes: 31 general registers, then sp,
    // pc and pstate, 34 in all.
    std::uint64_t values[34];
    for (int i = 0; i < 31; ++i)
        values[i] = context->uc_mcontext.regs[i];
    values[31] = context->uc_mcontext.sp;
    values[32] = context->uc_mcontext.pc;
    values[33] = context->uc_mcontext.pstate;
    return writeRecord(fd, eRecord::Registers, values, sizeof values);
#else
    return writeRecord(fd, eRecord::Registers, nullptr, 0);
#endif
}

// Frame records are (previous frame pointer, return address) pairs on every architecture built
// here; each must lie further up the same stack than the one before.
bool writeReturnAddresses(int fd, sHandlerState &state, const sFrameStart &start)
{
    int count = 0;
    state.words[count++] = start.pc;
    std::uint64_t fp = start.fp;
    // A program built without frame pointers may hold any value in this register, so it is tested
    // for alignment and, if the stack's range is known, for lying inside it. The limit includes
    // the faulting instruction, which leaves room for 127 return addresses.
    while (count < kMaxFrames && fp != 0 && fp % sizeof(std::uint64_t) == 0
        && (state.stack.end == 0 || (fp >= state.stack.begin && fp < state.stack.end))) {
        std::uint64_t record[2];
        if (!readMemory(fp, record, sizeof record) || record[1] == 0)
            break;
        state.words[count++] = record[1];
        // Tested after the return address was stored, so the outermost frame is kept too. As the
        // pointer must grow with each step, a damaged chain cannot run in a circle.
        if (record[0] <= fp)
            break;
        fp = record[0];
    }
    return writeRecord(
        fd, eRecord::ReturnAddresses, state.words, static_cast<std::size_t>(count) * 8);
}

bool writeStackScan(int fd, sHandlerState &state, const sFrameStart &start)
{
    int count = 0;
    // Rounds down to a multiple of 8, the spacing at which return addresses are stored: 0x1003
    // becomes 0x1000.
    std::uint64_t at = start.sp & ~std::uint64_t(7);
    std::uint64_t end = at + kStackScanBytes;
    if (state.stack.end != 0 && state.stack.end < end)
        end = state.stack.end;
    std::uint64_t chunk[64];
    while (at < end && count < kMaxStackWords) {
        const std::uint64_t bytes = end - at < sizeof chunk ? end - at : sizeof chunk;
        // A chunk that is unreadable, even in part, is given up together with the rest of its
        // page: from 0x1238 the scan goes on at 0x2000. The step always moves up, so the loop ends
        // even if nothing can be read.
        if (!readMemory(at, chunk, static_cast<std::size_t>(bytes))) {
            // After a stack overflow the stack pointer lies below the stack: go on a page up.
            at = (at | 4095) + 1;
            continue;
        }
        for (std::uint64_t i = 0; i < bytes / 8 && count < kMaxStackWords; ++i) {
            if (isCode(state, chunk[i]))
                state.words[count++] = chunk[i];
        }
        at += bytes;
    }
    return writeRecord(fd, eRecord::StackScan, state.words, static_cast<std::size_t>(count) * 8);
}

bool writeThreadName(int fd, sHandlerState &state)
{
    // The handler runs on the crashed thread, so thread-self is that thread. If the name cannot be
    // read, an empty record is written and the dump goes on.
    const int comm = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    ssize_t got = comm < 0 ? 0 : ::read(comm, state.buffer, 64);
    if (comm >= 0)
        ::close(comm);
    if (got < 0)
        got = 0;
    if (got > 0 && state.buffer[got - 1] == '\n')
        --got;
    return writeRecord(fd, eRecord::ThreadName, state.buffer, static_cast<std::size_t>(got));
}

// The records are written in a chain that stops at the first failure. Such a file has no End
// record, and the reader reports it as cut short.
bool writeDump(sHandlerState &state, int signal, const siginfo_t *info, const ucontext_t *context)
{
    // O_EXCL makes the call fail if the name already exists, so no file is overwritten. The dump
    // can be read and written by its owner only.
    const int fd = ::open(
        state.dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;

    sCrashRecord crash {};
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    crash.address = info ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
    crash.pid = ::getpid();
    crash.tid = static_cast<std::int32_t>(currentThread());
    // si_pid shares its storage with si_addr, so it is read only for the codes of sent signals;
    // for a fault it would be a piece of the address.
    if (info
        && (info->si_code == SI_USER || info->si_code == SI_TKILL || info->si_code == SI_QUEUE))
        crash.senderPid = info->si_pid;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    crash.time = now.tv_sec;

    const sFrameStart start = frameStart(context);
    // Must be set before writeMemoryMap runs, because takeMapLine compares each mapping with it to
    // find the stack.
    state.stackPointer = start.sp;
    state.stack = { 0, 0 };
    state.codeCount = 0;
    state.lineLength = 0;

    char header[16];
    std::memcpy(header, kDumpMagic, 8);
    std::memcpy(header + 8, &kDumpVersion, 4);
    std::memcpy(header + 12, &kMachine, 4);
    bool ok = writeAll(fd, header, sizeof header)
        && writeRecord(fd, eRecord::Crash, &crash, sizeof crash) && writeThreadName(fd, state)
        && writeRecord(fd, eRecord::LogFile, state.logFile, std::strlen(state.logFile))
        && writeRegisters(fd, context) && writeMemoryMap(fd, state)
        && writeReturnAddresses(fd, state, start) && writeStackScan(fd, state, start)
        && writeRecord(fd, eRecord::End, nullptr, 0);
    // close comes first in the expression so that the file is closed after a failed write too. Its
    // result counts because some file systems report a write error only then.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void setDefaultActions()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

// Ends the process the way the signal would have without a handler.
[[noreturn]] void endWith(int signal)
{
    // Without this the signal raised below would enter onSignal again instead of ending the
    // process.
    setDefaultActions();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // Raised again for this very thread, so that the parent sees a death by signal and the system
    // can write its core file. Should the process survive that, the exit code follows the shell's
    // custom: 139 for SIGSEGV, which is 128 + 11.
    syscall(SYS_tgkill, ::getpid(), currentThread(), signal);
    ::_exit(128 + signal);
}

// Left out of address-sanitizer instrumentation: before each call that never returns it would
// have its runtime look up the stack bounds of the thread, which allocates when the handler runs
// on the alternate stack, and the handler allocates nothing in such builds either.
__attribute__((no_sanitize("address"))) void onSignal(int signal, siginfo_t *info, void *context)
{
    sHandlerState &state = *s_state;
    const long self = currentThread();
    long expected = 0;
    // Only the change from 0 to this thread's id succeeds. On failure `expected` receives the id
    // found there, which tells a second fault in the reporting thread from a crash in another one.
    if (!state.owner.compare_exchange_strong(expected, self)) {
        // A fault inside the handler itself: end now rather than report again.
        if (expected == self)
            endWith(signal);
        // Another thread is reporting; it ends the process.
        for (;;)
            ::pause();
    }
    const int savedErrno = errno;
    bool written = false;
    // A filter that returns false prevents the dump but not the callback, which then gets
    // `written` as false. Both run inside the signal handler and are bound by its limits.
    if (!state.filter || state.filter(state.context))
        written = writeDump(state, signal, info, static_cast<const ucontext_t *>(context));
    if (state.callback)
        state.callback(state.folder, state.id, state.context, written);
    errno = savedErrno;
    endWith(signal);
}

} // namespace

ExceptionHandler::ExceptionHandler(const std::string &dumpFolder, FilterCallback filter,
    MinidumpCallback callback, void *context, bool install, const std::string &logFile)
{
    assert(!s_state && "make only one ExceptionHandler per process");
    // The character arrays and counters start with undefined contents; writeDump resets the
    // counters and ranges it depends on before using them.
    auto *state = new sHandlerState;
    state->idText = makeDumpId();
    copyText(state->folder, sizeof state->folder, dumpFolder);
    // Put together now because joining strings allocates memory, which the handler must not do.
    copyText(state->dumpPath, sizeof state->dumpPath, dumpFolder + "/" + state->idText + ".dmp");
    copyText(state->id, sizeof state->id, state->idText);
    copyText(state->logFile, sizeof state->logFile, logFile);
    state->filter = filter;
    state->callback = callback;
    state->context = context;
    s_state = state;
    // Without `install` the id and paths are ready, but no signal is touched.
    if (!install)
        return;

    // The alternate stack serves the thread that arms the handler (the main thread); others
    // report on their own stacks.
    void *altStack = ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    // If no memory was available the handler is installed all the same; SA_ONSTACK then has no
    // effect and it runs on the thread's normal stack.
    if (altStack != MAP_FAILED) {
        stack_t stack {};
        stack.ss_sp = altStack;
        stack.ss_size = kAltStackSize;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action
    {
    };
    action.sa_sigaction = &onSignal;
    // SA_NODEFER: a fault inside the handler reaches it again and ends the process there.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

// Valid only after an ExceptionHandler was made, since it reads the shared state.
const std::string &ExceptionHandler::dumpId() const { return s_state->idText; }

bool makeFolders(const char *folder)
{
    char path[kPathMax];
    const std::size_t length = std::strlen(folder);
    if (length == 0 || length >= sizeof path)
        return false;
    std::memcpy(path, folder, length + 1);
    // Makes each parent in turn by ending the path at every slash: "/tmp/a/b" gives "/tmp",
    // "/tmp/a" and "/tmp/a/b". Starting at 1 passes over a leading slash, and going up to `length`
    // includes the terminating zero for the last folder. The results of mkdir are not looked at,
    // since existing folders make it fail; the check at the end decides.
    for (std::size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != '\0')
            continue;
        const char kept = path[i];
        path[i] = '\0';
        ::mkdir(path, S_IRWXU);
        path[i] = kept;
    }
    // The dump goes only into a real folder of this user: not through a link, nor into a folder
    // another user made under the name in a shared temporary folder.
    struct stat info
    {
    };
    return ::lstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Both arrays must end with a null pointer, and argv[0] must be a path, because execve does not
// search PATH. True says only that the child was made; a failed start shows just as its exit code
// 127.
bool startDetached(const char *const *argv, const char *const *envp)
{
    // _Fork runs no pthread_atfork handlers, which might wait for a lock held by the interrupted
    // code.
    const pid_t child = ::_Fork();
    if (child < 0)
        return false;
    if (child > 0)
        return true;
    // The child still carries the crashed process's handler and signal mask.
    setDefaultActions();
    ::setsid();
    // A signal mask survives execve, so signals blocked here would stay blocked in the new
    // program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Closes everything from descriptor 3 upwards and leaves the standard streams open. The loop
    // takes over on kernels without this call.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
        for (int fd = 3; fd < 65536; ++fd)
            ::close(fd);
    }
    ::execve(argv[0], const_cast<char *const *>(argv), const_cast<char *const *>(envp));
    ::_exit(127);
}

} // namespace app::crash
