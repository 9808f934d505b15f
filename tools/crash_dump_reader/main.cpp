// Prints a crash dump that the program wrote after a crash ("<id>.dmp" in the temporary Quorvel
// folder): the signal, the thread, the registers, the return addresses with the file each falls
// in and the offset from where that file was mapped (for addr2line), and the memory map.
//
//   crash_dump_reader DUMP
//
// Exit code 0 for a complete dump, 3 for a dump cut short (printed as far as it goes), 1 when the
// file is no crash dump, 2 for a wrong call.

#include "app/crash/DumpFile.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("Usage: crash_dump_reader DUMP\n", stderr);
        return 2;
    }
    try {
        const app::crash::sDump dump = app::crash::readDump(argv[1]);
        std::fputs(app::crash::describeDump(dump).c_str(), stdout);
        return dump.complete ? 0 : 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
