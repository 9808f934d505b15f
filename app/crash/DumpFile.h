#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/crash/DumpFormat.h"

namespace app::crash {

// A crash dump as read back from its file (DumpFormat.h).
struct sDump
{
    std::uint32_t machine = 0;
    // False when the file ends before the End record.
    bool complete = false;
    std::optional<sCrashRecord> crash;
    std::string threadName;
    std::string logFile;
    std::string memoryMap;
    std::vector<std::uint64_t> registers;
    std::vector<std::uint64_t> returnAddresses;
    std::vector<std::uint64_t> stackScan;
};

// Reads the dump at `path`. Throws std::runtime_error naming the problem when the file cannot be
// read or is no crash dump; a dump that was cut short is returned with `complete` false and
// whatever whole records it holds.
sDump readDump(const std::string &path);

// The dump as text for people: the signal and how it came, the thread, the registers, the return
// addresses and stack words with the file and offset each falls in, then the memory map.
std::string describeDump(const sDump &dump);

// "SIGSEGV" and the like; the number as text for other signals.
std::string signalName(int signal);

} // namespace app::crash
