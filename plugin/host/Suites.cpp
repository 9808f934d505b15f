/*
 * Holds the global suite pointers through which the plug-in calls the host, and fills and clears
 * them together. acquireSuites stores the basic suite, acquires the rest through it and notes each
 * success in one shared list. releaseSuites walks that list backwards, so it also undoes an
 * acquisition that stopped halfway. Code that uses a pointer has to run between the two calls.
 */
#include "plugin/host/Suites.h"

#include <algorithm>
#include <cstring>

const SPBasicSuite *sSPBasic = nullptr;
const SPPluginsSuite *sSPPlugins = nullptr;
const AINotifierSuite *sAINotifier = nullptr;
const AIContextSuite *sAIContext = nullptr;
const AIRuntimeSuite *sAIRuntime = nullptr;
const AIUndoSuite *sAIUndo = nullptr;
const AIDocumentSuite *sAIDocument = nullptr;
const AIArtSuite *sAIArt = nullptr;
const AIArtSetSuite *sAIArtSet = nullptr;
const AILayerSuite *sAILayer = nullptr;
const AIPathSuite *sAIPath = nullptr;
const AIPathStyleSuite *sAIPathStyle = nullptr;
const AIRasterizeSuite *sAIRasterize = nullptr;
const AIRasterSuite *sAIRaster = nullptr;
const AIDocumentListSuite *sAIDocumentList = nullptr;
const AICustomColorSuite *sAICustomColor = nullptr;
const AISwatchListSuite *sAISwatchList = nullptr;
const AIArtboardSuite *sAIArtboard = nullptr;
const AIRealMathSuite *sAIRealMath = nullptr;
const AITransformArtSuite *sAITransformArt = nullptr;
const AIActionManagerSuite *sAIActionManager = nullptr;
const AIMatchingArtSuite *sAIMatchingArt = nullptr;
const AIMdMemorySuite *sAIMdMemory = nullptr;
const AIArtSetGeneratorSuite *sAIArtSetGenerator = nullptr;
const AIColorConversionSuite *sAIColorConversion = nullptr;
const AIXMLDocumentSuite *sAIXMLDocument = nullptr;
const AIXMLNodeSuite *sAIXMLNode = nullptr;
const AIXMLNodeListSuite *sAIXMLNodeList = nullptr;
const AIXMLNamedNodeMapSuite *sAIXMLNamedNodeMap = nullptr;
const AIXMLElementSuite *sAIXMLElement = nullptr;
const AIEntrySuite *sAIEntry = nullptr;

namespace plugin::host {

namespace {

// One successful acquisition, kept because the host wants the same name and version back on
// release.
struct sAcquired
{
    const char *name;
    std::int32_t version;
};

// The record shared by acquire and releaseSuites, created on first use. It holds one entry for
// each successful acquisition, so acquisitions and releases stay balanced.
std::vector<sAcquired> &acquired()
{
    static std::vector<sAcquired> suites;
    return suites;
}

// Needs sSPBasic to be set. Only a success enters the record, as a suite that was refused must not
// be released; on failure the caller's pointer becomes null, so no earlier table is left in it.
SPErr acquire(const char *name, std::int32_t version, const void **suite)
{
    const SPErr error = sSPBasic->AcquireSuite(name, version, suite);
    if (error == kSPNoError)
        acquired().push_back({ name, version });
    else
        *suite = nullptr;
    return error;
}

// The imported suite of that name, or null.
const void *imported(const char *name, const std::vector<const void *> &tables)
{
    // Entry i of `tables` belongs to entry i of the import list, so both must have the same length
    // and order. A name the build does not import gives null, as the art set generator suite does
    // for hosts before 22.
    const auto &suites = importedSuites();
    for (std::size_t i = 0; i < suites.size(); ++i) {
        if (std::strcmp(suites[i].name, name) == 0)
            return tables[i];
    }
    return nullptr;
}

} // namespace

SPErr acquireSuites(const SPBasicSuite *basic)
{
    // Comes first because acquire calls through it. It is handed in by the host rather than
    // acquired, so it never enters the record.
    sSPBasic = basic;
    const void *table = nullptr;
    // These two are needed by the plug-in's start-up itself, to set its name and to add its
    // notifier, and are acquired apart from the import list.
    if (SPErr error = acquire(kSPPluginsSuite, kSPPluginsSuiteVersion, &table))
        return error;
    sSPPlugins = static_cast<const SPPluginsSuite *>(table);
    if (SPErr error = acquire(kAINotifierSuite, kAINotifierSuiteVersion, &table))
        return error;
    sAINotifier = static_cast<const AINotifierSuite *>(table);
    // A failure here does not end the start-up: sAIContext is left as it was and the next suites
    // are still acquired.
    if (acquire(kAIContextSuite, kAIContextSuiteVersion, &table) == kSPNoError)
        sAIContext = static_cast<const AIContextSuite *>(table);

    // Suites the code does not call yet are held all the same: the host refuses to load a
    // build whose imports it does not have.
    const auto &suites = importedSuites();
    // Sized up front so that each suite's table lands at the index of its import entry, where
    // imported() looks for it.
    std::vector<const void *> tables(suites.size(), nullptr);
    // Stops at the first refusal. The typed pointers below are assigned only after the whole list
    // has succeeded, so after a failure none of them has been set, while the record still names
    // what has to be released.
    for (std::size_t i = 0; i < suites.size(); ++i) {
        if (SPErr error = acquire(suites[i].name, suites[i].version, &tables[i]))
            return error;
    }
    // Looked up by name instead of by position, so entries of the import list can be reordered or
    // added without touching these assignments. The cast must match the suite's name, since the
    // tables are untyped.
    sAIRuntime = static_cast<const AIRuntimeSuite *>(imported(kAIRuntimeSuite, tables));
    sAIUndo = static_cast<const AIUndoSuite *>(imported(kAIUndoSuite, tables));
    sAIDocument = static_cast<const AIDocumentSuite *>(imported(kAIDocumentSuite, tables));
    sAIArt = static_cast<const AIArtSuite *>(imported(kAIArtSuite, tables));
    sAIArtSet = static_cast<const AIArtSetSuite *>(imported(kAIArtSetSuite, tables));
    sAILayer = static_cast<const AILayerSuite *>(imported(kAILayerSuite, tables));
    sAIPath = static_cast<const AIPathSuite *>(imported(kAIPathSuite, tables));
    sAIPathStyle = static_cast<const AIPathStyleSuite *>(imported(kAIPathStyleSuite, tables));
    sAIRasterize = static_cast<const AIRasterizeSuite *>(imported(kAIRasterizeSuite, tables));
    sAIRaster = static_cast<const AIRasterSuite *>(imported(kAIRasterSuite, tables));
    sAIDocumentList
        = static_cast<const AIDocumentListSuite *>(imported(kAIDocumentListSuite, tables));
    sAICustomColor = static_cast<const AICustomColorSuite *>(imported(kAICustomColorSuite, tables));
    sAISwatchList = static_cast<const AISwatchListSuite *>(imported(kAISwatchListSuite, tables));
    sAIArtboard = static_cast<const AIArtboardSuite *>(imported(kAIArtboardSuite, tables));
    sAIRealMath = static_cast<const AIRealMathSuite *>(imported(kAIRealMathSuite, tables));
    sAITransformArt
        = static_cast<const AITransformArtSuite *>(imported(kAITransformArtSuite, tables));
    sAIActionManager
        = static_cast<const AIActionManagerSuite *>(imported(kAIActionManagerSuite, tables));
    sAIMatchingArt = static_cast<const AIMatchingArtSuite *>(imported(kAIMatchingArtSuite, tables));
    sAIMdMemory = static_cast<const AIMdMemorySuite *>(imported(kAIMdMemorySuite, tables));
    sAIArtSetGenerator
        = static_cast<const AIArtSetGeneratorSuite *>(imported(kAIArtSetGeneratorSuite, tables));
    sAIColorConversion
        = static_cast<const AIColorConversionSuite *>(imported(kAIColorConversionSuite, tables));
    sAIXMLDocument = static_cast<const AIXMLDocumentSuite *>(imported(kAIXMLDocumentSuite, tables));
    sAIXMLNode = static_cast<const AIXMLNodeSuite *>(imported(kAIXMLNodeSuite, tables));
    sAIXMLNodeList = static_cast<const AIXMLNodeListSuite *>(imported(kAIXMLNodeListSuite, tables));
    sAIXMLNamedNodeMap
        = static_cast<const AIXMLNamedNodeMapSuite *>(imported(kAIXMLNamedNodeMapSuite, tables));
    sAIXMLElement = static_cast<const AIXMLElementSuite *>(imported(kAIXMLElementSuite, tables));
    sAIEntry = static_cast<const AIEntrySuite *>(imported(kAIEntrySuite, tables));
    return kSPNoError;
}

// Works after a complete, a partial or no acquisition. A second call finds an empty record and a
// null basic suite, and releases nothing.
void releaseSuites()
{
    auto &suites = acquired();
    if (sSPBasic) {
        // Last acquired, first released: after plug-ins, notifier and context, the context suite
        // goes before the notifier suite.
        std::for_each(suites.rbegin(), suites.rend(),
            [](const sAcquired &suite) { sSPBasic->ReleaseSuite(suite.name, suite.version); });
    }
    // Must be emptied, or a later call would release the same suites again.
    suites.clear();
    sSPPlugins = nullptr;
    sAINotifier = nullptr;
    sAIContext = nullptr;
    sAIRuntime = nullptr;
    sAIUndo = nullptr;
    sAIDocument = nullptr;
    sAIArt = nullptr;
    sAIArtSet = nullptr;
    sAILayer = nullptr;
    sAIPath = nullptr;
    sAIPathStyle = nullptr;
    sAIRasterize = nullptr;
    sAIRaster = nullptr;
    sAIDocumentList = nullptr;
    sAICustomColor = nullptr;
    sAISwatchList = nullptr;
    sAIArtboard = nullptr;
    sAIRealMath = nullptr;
    sAITransformArt = nullptr;
    sAIActionManager = nullptr;
    sAIMatchingArt = nullptr;
    sAIMdMemory = nullptr;
    sAIArtSetGenerator = nullptr;
    sAIColorConversion = nullptr;
    sAIXMLDocument = nullptr;
    sAIXMLNode = nullptr;
    sAIXMLNodeList = nullptr;
    sAIXMLNamedNodeMap = nullptr;
    sAIXMLElement = nullptr;
    sAIEntry = nullptr;
    // Cleared after the releases above, which call through it.
    sSPBasic = nullptr;
}

} // namespace plugin::host
