/*
 * Reads a crash dump back into memory and turns it into text for people. readDump checks the
 * header, then walks the records and sorts the known payloads into the fields of an sDump;
 * describeDump prints those fields and uses the memory map text to turn raw addresses into file
 * and offset. The two share nothing but the sDump handed from one to the other. A dump that ends
 * early still gives a text from the records read up to that point, while an unusable header raises
 * an exception.
 */
#include "app/crash/DumpFile.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace app::crash {
namespace {

// Upper bound for the size field of a record, tested before memory is reserved for the payload. A
// larger value ends the reading as if the file had been cut short there.
constexpr std::uint32_t kMaxRecordSize = 64 * 1024 * 1024;

// Bytes after the last whole value are dropped: a payload of 20 bytes gives two values. The copy
// goes through memcpy because the characters of a string need not be aligned for 64-bit access.
std::vector<std::uint64_t> words(const std::string &payload)
{
    std::vector<std::uint64_t> values(payload.size() / sizeof(std::uint64_t));
    std::memcpy(values.data(), payload.data(), values.size() * sizeof(std::uint64_t));
    return values;
}

// The codes for sent signals are tested first because they mean the same with every signal. The
// fault codes overlap, for example SEGV_MAPERR and BUS_ADRALN are both 1, so the table is searched
// by signal and code together. A pair without an entry comes back as the plain number.
std::string codeName(int signal, int code)
{
    switch (code) {
    case SI_USER:
        return "SI_USER (sent by kill)";
    case SI_TKILL:
        return "SI_TKILL (sent by tgkill)";
    case SI_QUEUE:
        return "SI_QUEUE (sent by sigqueue)";
    default:
        break;
    }
    struct sName
    {
        int signal;
        int code;
        const char *name;
    };
    static const sName names[] = { { SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR (address not mapped)" },
        { SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR (access not permitted)" },
        { SIGBUS, BUS_ADRALN, "BUS_ADRALN (misaligned address)" },
        { SIGBUS, BUS_ADRERR, "BUS_ADRERR (no such physical address)" },
        { SIGBUS, BUS_OBJERR, "BUS_OBJERR (object error)" },
        { SIGILL, ILL_ILLOPC, "ILL_ILLOPC (illegal opcode)" },
        { SIGILL, ILL_ILLOPN, "ILL_ILLOPN (illegal operand)" },
        { SIGFPE, FPE_INTDIV, "FPE_INTDIV (integer divide by zero)" },
        { SIGFPE, FPE_INTOVF, "FPE_INTOVF (integer overflow)" },
        { SIGFPE, FPE_FLTDIV, "FPE_FLTDIV (floating-point divide by zero)" },
        { SIGFPE, FPE_FLTINV, "FPE_FLTINV (invalid floating-point operation)" } };
    for (const sName &name : names) {
        if (name.signal == signal && name.code == code)
            return name.name;
    }
    return std::to_string(code);
}

// Uses a stream of its own so that the base and fill character do not stick to the caller's
// stream. 0x1f becomes "0x000000000000001f".
std::string hex(std::uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

// One line of the memory map. `end` is the first address after the mapping, and `offset` is the
// place in the file that `begin` shows.
struct sMapping
{
    std::uint64_t begin;
    std::uint64_t end;
    std::uint64_t offset;
    std::string path;
};

std::vector<sMapping> mappings(const std::string &memoryMap)
{
    std::vector<sMapping> result;
    std::istringstream lines(memoryMap);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        // Takes the rest of the line, so a path with spaces stays whole. A mapping without a file
        // leaves the path empty, which placeOf relies on.
        std::getline(fields >> std::ws, path);
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos)
            continue;
        // std::stoull throws on text that is no number and on one too large; only that line is
        // lost then, not the whole report.
        try {
            result.push_back({ std::stoull(range.substr(0, dash), nullptr, 16),
                std::stoull(range.substr(dash + 1), nullptr, 16), std::stoull(offset, nullptr, 16),
                path });
        } catch (const std::exception &) {
            continue;
        }
    }
    return result;
}

// "file+0xoffset" for an address inside a mapped file, the offset counted from where the file's
// start was mapped (what addr2line takes for libraries and position-independent programs);
// "(anonymous)" inside other mappings; else "".
std::string placeOf(const std::vector<sMapping> &maps, std::uint64_t address)
{
    for (const sMapping &mapping : maps) {
        if (address < mapping.begin || address >= mapping.end)
            continue;
        if (mapping.path.empty())
            return "(anonymous)";
        // The fallback when the map has no line for the start of the file. The two ways can
        // differ: with a file mapped at 0x7000 (offset 0) and at 0x9000 (offset 0x1000), address
        // 0x9123 gives +0x2123 from the file's start, but would give +0x1123 from this first
        // value.
        std::uint64_t base = mapping.begin - mapping.offset;
        for (const sMapping &start : maps) {
            if (start.path == mapping.path && start.offset == 0 && start.begin <= mapping.begin) {
                base = start.begin;
                break;
            }
        }
        std::ostringstream text;
        text << mapping.path << "+0x" << std::hex << (address - base);
        return text.str();
    }
    return "";
}

// The position in this table is the index of the value in the Registers record, so changing the
// order would put wrong names on the values.
const char *const kX86Registers[]
    = { "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15", "rdi", "rsi", "rbp", "rbx", "rdx",
          "rax", "rcx", "rsp", "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2" };

// For machine 183, index 30 is "x30" and index 32 is "pc", the entry 32 - 31 = 1 of the short
// table. An unknown machine, or an index past the known registers, gets "r" and the index, so no
// value goes unnamed.
std::string registerName(std::uint32_t machine, std::size_t index)
{
    if (machine == 62 && index < std::size(kX86Registers))
        return kX86Registers[index];
    if (machine == 183) {
        if (index < 31)
            return "x" + std::to_string(index);
        const char *const rest[] = { "sp", "pc", "pstate" };
        if (index - 31 < std::size(rest))
            return rest[index - 31];
    }
    return "r" + std::to_string(index);
}

void describeAddresses(std::ostringstream &text, const std::vector<sMapping> &maps,
    const std::vector<std::uint64_t> &addresses)
{
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Left alignment stays set on a stream until changed, hence the return to right alignment
        // after the number.
        text << "  #" << std::setw(3) << std::left << i << std::right << ' ' << hex(addresses[i]);
        const std::string place = placeOf(maps, addresses[i]);
        if (!place.empty())
            text << "  " << place;
        text << '\n';
    }
}

} // namespace

std::string signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return std::to_string(signal);
    }
}

sDump readDump(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot open '" + path + "'");
    char header[16] = {};
    // A file shorter than the 16 header bytes fails the read and is refused with the same message
    // as a wrong magic.
    if (!file.read(header, sizeof header) || std::memcmp(header, kDumpMagic, 8) != 0)
        throw std::runtime_error("'" + path + "' is not a crash dump");
    std::uint32_t version = 0;
    sDump dump;
    std::memcpy(&version, header + 8, 4);
    std::memcpy(&dump.machine, header + 12, 4);
    if (version != kDumpVersion)
        throw std::runtime_error("'" + path + "' is a crash dump of version "
            + std::to_string(version) + ", this reader knows version "
            + std::to_string(kDumpVersion));

    sRecordHeader record {};
    // Fewer than eight bytes left end the loop, and `complete` then stays false.
    while (file.read(reinterpret_cast<char *>(&record), sizeof record)) {
        if (record.size > kMaxRecordSize)
            break;
        std::string payload(record.size, '\0');
        // A payload that is only partly there is thrown away, so the fields hold whole records
        // only.
        if (!file.read(payload.data(), record.size))
            break;
        // There is no default case: an unknown type has already been read past and the loop goes
        // on. A type that occurs twice keeps the later payload.
        switch (static_cast<eRecord>(record.type)) {
        case eRecord::Crash:
            // A record of another size is ignored and leaves `crash` empty; describeDump then
            // omits the signal, process and time lines.
            if (payload.size() == sizeof(sCrashRecord)) {
                sCrashRecord crash;
                std::memcpy(&crash, payload.data(), sizeof crash);
                dump.crash = crash;
            }
            break;
        case eRecord::ThreadName:
            dump.threadName = payload;
            break;
        case eRecord::Registers:
            dump.registers = words(payload);
            break;
        case eRecord::ReturnAddresses:
            dump.returnAddresses = words(payload);
            break;
        case eRecord::StackScan:
            dump.stackScan = words(payload);
            break;
        case eRecord::LogFile:
            dump.logFile = payload;
            break;
        case eRecord::MemoryMap:
            dump.memoryMap = payload;
            break;
        case eRecord::End:
            dump.complete = true;
            return dump;
        }
    }
    return dump;
}

std::string describeDump(const sDump &dump)
{
    std::ostringstream text;
    text << "Crash dump" << (dump.complete ? "" : " (cut short: the dump ends early)") << '\n';
    if (dump.crash) {
        const sCrashRecord &crash = *dump.crash;
        text << "Signal: " << signalName(crash.signal) << " (" << crash.signal << "), code "
             << codeName(crash.signal, crash.code) << ", address " << hex(crash.address) << '\n';
        if (crash.senderPid != 0)
            text << "Sent by process " << crash.senderPid << '\n';
        text << "Process " << crash.pid << ", thread " << crash.tid << " \"" << dump.threadName
             << "\"\n";
        const std::time_t time = static_cast<std::time_t>(crash.time);
        std::tm utc {};
        gmtime_r(&time, &utc);
        text << "Time: " << std::put_time(&utc, "%Y-%m-%d %H:%M:%S UTC") << '\n';
    }
    if (!dump.logFile.empty())
        text << "Log: " << dump.logFile << '\n';

    // Parsed once here, since both address lists below look up their places in it.
    const std::vector<sMapping> maps = mappings(dump.memoryMap);
    text << "Registers:\n";
    for (std::size_t i = 0; i < dump.registers.size(); ++i)
        text << "  " << std::setw(8) << std::left << registerName(dump.machine, i) << std::right
             << hex(dump.registers[i]) << '\n';
    text << "Return addresses (frame pointers):\n";
    describeAddresses(text, maps, dump.returnAddresses);
    text << "Code addresses on the stack:\n";
    describeAddresses(text, maps, dump.stackScan);
    text << "Memory map:\n" << dump.memoryMap;
    if (!dump.memoryMap.empty() && dump.memoryMap.back() != '\n')
        text << '\n';
    return text.str();
}

} // namespace app::crash
