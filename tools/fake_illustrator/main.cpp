// A stand-in for Illustrator that runs one plug-in build, for tests and for trying a build
// without the real host:
//
//     fake-illustrator --plugin FILE --host-version X.Y.Z [--document FIXTURE]
//
// Loads the build, opens the fixture (a document as JSON) when one is given, starts the
// plug-in and prints "startup <code>" ("startup 559301970 '!VER'" for a refused one; the
// program then ends with exit code 1). Then runs the main queue, where the plug-in's requests
// are handled, and one command per line of standard input, each answered on one line:
//
//     open FIXTURE   open a document: "opened <name>"
//     close          close the current document: "closed"
//     dump           the current document as JSON, one line
//     undo, redo     take back or bring back a step: its menu text, or "nothing to undo"
//     fail F CODE    every later call of suite function F ("AIArtSuite::NewArt") returns CODE:
//                    "failing F"
//     suites         the suites the plug-in asked for, "name version" joined by ";"
//     busy MS        the main thread does nothing else for MS milliseconds, as a host in a long
//                    command does: "busy" when it begins
//     stalls         the longest time the main thread kept its queue waiting since the last
//                    time asked: "stall <busy ms> <stall ms> <delay ms>", the processor
//                    time it used meanwhile, the delay less the time it waited for a
//                    processor, and the whole delay
//     memory         the process's resident memory and the bytes its allocator holds:
//                    "memory <resident kB> <allocated kB>" (-1 where not known)
//     shutdown       shut the plug-in down while the host runs on, as it stops a plug-in when it
//                    quits: "shutdown <code>"
//     quit           shut the plug-in down ("shutdown <code>") unless that was done, and end; so
//                    does the end of input
//
// A failing command answers "error: <reason>". Exit code 2 for wrong arguments, a build that
// cannot be loaded or a fixture that cannot be read.

#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/MainQueue.h"
#include "tools/fake_illustrator/ModelJson.h"
#include "tools/fake_illustrator/PluginLoader.h"
#include "tools/fake_illustrator/StallWatch.h"

#include "plugin/sdk/AINotifier.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_SANITIZED_HEAP 1
#endif
#if defined(QV_SANITIZED_HEAP)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace fake_illustrator;

struct sOptions
{
    std::string plugin;
    sHostVersion version;
    std::string document;
};

void say(const std::string &line)
{
    std::cout << line << std::endl; // flushed: a test waits for each line
}

std::optional<sHostVersion> parseVersion(const std::string &text)
{
    sHostVersion version;
    char dot1 = 0;
    char dot2 = 0;
    std::istringstream in(text);
    if (!(in >> version.major >> dot1 >> version.minor >> dot2 >> version.revision) || dot1 != '.'
        || dot2 != '.' || in.peek() != std::char_traits<char>::eof()) {
        return std::nullopt;
    }
    return version;
}

std::optional<sOptions> parseArguments(int argc, char **argv)
{
    sOptions options;
    bool haveVersion = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--plugin") {
            options.plugin = value;
        } else if (name == "--document") {
            options.document = value;
        } else if (name == "--host-version") {
            const auto version = parseVersion(value);
            if (!version)
                return std::nullopt;
            options.version = *version;
            haveVersion = true;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || options.plugin.empty() || !haveVersion)
        return std::nullopt;
    return options;
}

// "memory <resident kB> <allocated kB>". Under a sanitizer the resident memory also keeps what
// was freed a while ago, so the allocator's own count is what the process really holds.
std::string memoryText()
{
    long long resident = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            resident = std::stoll(line.substr(6));
    }
#if defined(QV_SANITIZED_HEAP)
    const long long allocated = (long long)(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const long long allocated = (long long)(mallinfo2().uordblks / 1024);
#endif
    return "memory " + std::to_string(resident) + " " + std::to_string(allocated);
}

std::string codeText(SPErr code)
{
    if (code == 0)
        return "0";
    std::string chars;
    for (int shift = 24; shift >= 0; shift -= 8)
        chars += char((std::uint32_t(code) >> shift) & 0xFF);
    return std::to_string(code) + " '" + chars + "'";
}

// The loaded build, shut down once: by the shutdown command, else at the end.
class LoadedPlugin
{
public:
    explicit LoadedPlugin(PluginLoader &loader)
        : m_loader(loader)
    { }

    // "shutdown <code>".
    std::string shutDown()
    {
        if (m_stopped)
            return "error: the plug-in is shut down already";
        m_stopped = m_loader.shutdown();
        return "shutdown " + codeText(*m_stopped);
    }
    bool stopped() const { return m_stopped.has_value(); }
    bool stoppedWell() const { return m_stopped == kSPNoError; }

private:
    PluginLoader &m_loader;
    std::optional<SPErr> m_stopped;
};

// One command line; false for quit.
bool runCommand(Host &host, LoadedPlugin &plugin, StallWatch &stalls, const std::string &line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string argument;
    std::getline(words >> std::ws, argument);
    try {
        if (command == "quit") {
            return false;
        } else if (command == "open") {
            say("opened " + host.openDocument(readDocumentFile(argument)).name);
        } else if (command == "close") {
            say(host.closeDocument() ? "closed" : "error: no document is open");
        } else if (command == "dump") {
            const sDocument *document = host.currentDocument();
            say(document ? toJson(*document).dump() : "error: no document is open");
        } else if (command == "fail") {
            std::istringstream rest(argument);
            std::string function;
            AIErr code = 0;
            if (!(rest >> function >> code))
                throw std::runtime_error("fail takes a function and a code");
            host.failCalls(function, code);
            say("failing " + function);
        } else if (command == "suites") {
            std::string text;
            for (const auto &[name, version] : host.suiteRequests())
                text += (text.empty() ? "" : ";") + name + " " + std::to_string(version);
            say(text);
        } else if (command == "busy") {
            say("busy");
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argument)));
        } else if (command == "stalls") {
            const StallWatch::sStall longest = stalls.takeLongest();
            say("stall " + std::to_string(longest.busyMs) + " " + std::to_string(longest.stallMs)
                + " " + std::to_string(longest.delayMs));
        } else if (command == "shutdown") {
            say(plugin.shutDown());
        } else if (command == "memory") {
            say(memoryText());
        } else if (command == "undo") {
            say(host.undo().value_or("nothing to undo"));
        } else if (command == "redo") {
            say(host.redo().value_or("nothing to redo"));
        } else if (!command.empty()) {
            say("error: unknown command '" + command + "'");
        }
    } catch (const std::exception &e) {
        say(std::string("error: ") + e.what());
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << "usage: fake-illustrator --plugin FILE --host-version X.Y.Z "
                     "[--document FIXTURE]\n";
        return 2;
    }
    Host host(options->version);
    host.setLogCalls(false);
    try {
        if (!options->document.empty())
            host.openDocument(readDocumentFile(options->document));
    } catch (const std::exception &e) {
        std::cerr << "fake-illustrator: " << e.what() << "\n";
        return 2;
    }
    std::optional<PluginLoader> plugin;
    try {
        plugin.emplace(host, options->plugin);
    } catch (const std::exception &e) {
        std::cerr << "fake-illustrator: " << e.what() << "\n";
        return 2;
    }

    const SPErr started = plugin->startup();
    say("startup " + codeText(started));
    if (started != kSPNoError)
        return 1;
    plugin->notify(kAIApplicationStartedNotifier);

    // Standard input is read on a thread of its own; each line runs on the main queue like
    // every other event of the host, which alone writes to standard output.
    std::cin.tie(nullptr);
    StallWatch stalls(MainQueue::instance());
    LoadedPlugin loaded(*plugin);
    bool quit = false;
    std::thread reader([&quit, &loaded, &stalls] {
        std::string line;
        bool more = true;
        while (more) {
            more = bool(std::getline(std::cin, line));
            const std::string command = more ? line : std::string("quit");
            more = more && command != "quit";
            MainQueue::instance().post([&quit, &loaded, &stalls, command] {
                quit = quit || !runCommand(Host::current(), loaded, stalls, command);
            });
        }
    });
    while (!quit)
        MainQueue::instance().runOne(std::chrono::milliseconds(60000));
    reader.join();

    if (!loaded.stopped())
        say(loaded.shutDown());
    // What the plug-in posted but did not see run gives up now, while its code is still loaded.
    MainQueue::instance().runPending();
    const bool stoppedWell = loaded.stoppedWell();
    plugin.reset();
    return stoppedWell ? 0 : 1;
}
