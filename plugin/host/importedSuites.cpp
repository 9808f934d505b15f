// Compiled for each build: the suites it imports at the versions of its host's SDK.
#include "plugin/host/Suites.h"

#if !defined(QV_PLUGIN_HOST_MAJOR)
#error "A plug-in build defines QV_PLUGIN_HOST_MAJOR"
#endif

namespace plugin::host {

namespace {

// Fixed when compiling, so one build has one table.
constexpr int kHost = QV_PLUGIN_HOST_MAJOR;
// The version choices below end in a catch-all branch, so without this check a host of 15 would
// silently get the versions meant for 16.
static_assert(kHost >= 16 && kHost <= 30, "no suite table for this host");

// Where a host's SDK has another version than the 2026 one.
constexpr std::int32_t kArtSuite = kHost >= 24 ? 1021
    : kHost >= 22                              ? 1020
    : kHost == 21                              ? 1019
    : kHost == 20                              ? 1018
    : kHost >= 17                              ? 1017
                                               : 1016;
// Tested from the newest host down, and the first match wins: 25 fails the test for 27 and takes
// 1019 from the one for 24, 18 takes 1014, and 16 falls through to 1013.
constexpr std::int32_t kDocumentSuite = kHost >= 27 ? 1021
    : kHost >= 24                                   ? 1019
    : kHost >= 19                                   ? 1016
    : kHost >= 17                                   ? 1014
                                                    : 1013;
// Host 22 gives 1001, 23 gives 1002 and any other 1003. Below 22 the value goes unused, as the
// suite is not added to the table.
constexpr std::int32_t kArtSetGeneratorSuite = kHost == 22 ? 1001 : kHost == 23 ? 1002 : 1003;

} // namespace

// Start-up walks this list from first to last and fails on the first suite the host refuses, so an
// entry here is a hard requirement. The plug-ins, notifier and context suites are absent because
// acquireSuites requests them itself.
const std::vector<sImportedSuite> &importedSuites()
{
    // Built once, on the first call. Callers pair its indexes with a second vector, so size and
    // order must not change between calls.
    static const std::vector<sImportedSuite> suites = [] {
        // The names are compared byte for byte with the SDK's suite constants; a spelling that
        // differs from the constant would leave that suite's global pointer null.
        std::vector<sImportedSuite> table {
            { "AI Art Suite", kArtSuite },
            { "AI Art Set Suite", 1009 },
            { "AI Unicode String Suite", 1010 },
            { "SP Blocks Suite", 2 },
            { "AI Panel Suite", 1004 },
            { "AI Menu Suite", 1011 },
            { "AI Layer Suite", 1013 },
            { "AI Data Filter Suite", 1011 },
            { "AI String Format Utils Suite", 1003 },
            { "AI Path Suite", 1013 },
            { "AI Path Style Suite", 1014 },
            { "AI Rasterize Suite", 1012 },
            { "AI Raster Suite", 1010 },
            { "AI Document View Suite", 1016 },
            { "AI Hit Test Suite", 1007 },
            { "AI Document Suite", kDocumentSuite },
            { "AI Document List Suite", 1011 },
            { "AI User Interface Theme Suite", 1002 },
            { "AI Runtime Suite", 1014 },
            { "AI Timer Suite", 1005 },
            { "AI Artboard Suite", 1008 },
            { "AI Undo Suite", 1012 },
            { "AI Transform Art Suite", 1003 },
            { "AI Real Math Suite", 1005 },
            { "AI Custom Color Suite", 1008 },
            { "AI Swatch List Suite", 1007 },
            { "AI Envelope Suite", 1004 },
            { "AI Color Space Suite", 1007 },
            { "AI Color Conversion Suite", 1010 },
            { "AI Action Manager Suite", 1005 },
            { "AI Matching Art Suite", 1007 },
            { "AI MdMemory Suite", 1003 },
            { "AI XML Element Suite", 1004 },
            { "AI XML Document Suite", 1004 },
            { "AI XML Node Suite", 1005 },
            { "AI XML Node List Suite", 1003 },
            { "AI XML Named Node Map Suite", 1004 },
            { "AI Entry Suite", 1007 },
        };
        // Hosts before 22 have neither.
        if (kHost >= 22) {
            table.push_back({ "AI Assertion Suite", 1001 });
            // Appended at the end, so the indexes of the entries above are the same for every
            // host.
            table.push_back({ "AI Art Set Generator Suite", kArtSetGeneratorSuite });
        }
        return table;
    }();
    return suites;
}

} // namespace plugin::host
