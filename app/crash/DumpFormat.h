#pragma once

#include <cstdint>

// The crash dump file ("<id>.dmp") that the crash handler writes and the crash dump reader
// prints. Everything is in the byte order and word size of the crashed machine.
//
//   header   8 bytes "QVCRASH\0", u32 format version (1), u32 machine (ELF e_machine: 62 x86-64,
//            183 AArch64, 0 other)
//   records  each: u32 type, u32 payload size in bytes, then the payload
//
// A reader skips records of a type it does not know. A dump whose last record is not `End` was
// cut short (the handler died while writing it, or the disk was full).
namespace app::crash {

constexpr char kDumpMagic[8] = { 'Q', 'V', 'C', 'R', 'A', 'S', 'H', '\0' };
constexpr std::uint32_t kDumpVersion = 1;

enum class eRecord : std::uint32_t {
    // sCrashRecord.
    Crash = 1,
    // The crashed thread's name (Linux "comm"), without a terminating zero.
    ThreadName = 2,
    // u64 values: the general registers of the crashed thread in the order of the machine's
    // signal context (x86-64: the 23 `gregs`; AArch64: x0..x30, sp, pc, pstate).
    Registers = 3,
    // u64 values: the faulting instruction, then the return addresses found by following the
    // frame pointers from the crashed frame outwards.
    ReturnAddresses = 4,
    // u64 values: words on the crashed thread's stack, from its stack pointer upwards, that point
    // into executable code: the return addresses of frames without frame pointers are among them.
    StackScan = 5,
    // The path of the crashed run's log file, without a terminating zero.
    LogFile = 6,
    // The text of /proc/self/maps at the time of the crash.
    MemoryMap = 7,
    // Empty: the dump is complete.
    End = 8,
};

struct sRecordHeader
{
    std::uint32_t type;
    std::uint32_t size;
};

struct sCrashRecord
{
    std::int32_t signal;
    std::int32_t code; // si_code: how the signal came (a fault, kill(), tgkill(), ...)
    std::uint64_t address; // si_addr: the faulting address for faults
    std::int32_t pid;
    std::int32_t tid; // the thread that received the signal
    std::int32_t senderPid; // for a signal sent by a process (code SI_USER or SI_TKILL), else 0
    std::int32_t reserved;
    std::int64_t time; // seconds since 1970, UTC
};

} // namespace app::crash
