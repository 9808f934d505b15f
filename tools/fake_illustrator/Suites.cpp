/*
 * Fills the tables of C function pointers through which a loaded plug-in calls the host, and lists
 * those tables by name and version. A plug-in starts from the basic suite and acquires the others
 * through it by name. The functions keep no state of their own: plug-in records, contexts, tokens
 * and undo all sit behind the current Host, so one must exist before a call comes in. Results
 * mostly leave through pointer parameters with an error code as the return value; isEqual and the
 * version queries return their answer directly.
 */
#include "tools/fake_illustrator/Suites.h"

#include "plugin/sdk/AIContext.h"
#include "plugin/sdk/AIDocument.h"
#include "plugin/sdk/AINotifier.h"
#include "plugin/sdk/AIRuntime.h"
#include "plugin/sdk/AIUndo.h"
#include "plugin/sdk/SPPlugins.h"
#include "tools/fake_illustrator/ArtSuites.h"
#include "tools/fake_illustrator/ColorSuites.h"
#include "tools/fake_illustrator/DocumentSuites.h"
#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/RasterSuites.h"
#include "tools/fake_illustrator/SelectionSuites.h"
#include "tools/fake_illustrator/XmlSuites.h"

#include <cstring>

// The C faces of the host's suites: each logs its call, returns an injected failure if there
// is one, and otherwise hands the call to the host.
namespace fake_illustrator {

namespace {

// Asked for anew on each call, since a plain C function has no object in which to keep the host.
Host &host() { return Host::current(); }

// SP Basic Suite

SPErr acquireSuite(const char *name, std::int32_t version, const void **suite)
{
    // Zero from enter means go on. Anything else becomes the result of the call, and *suite is
    // left unwritten.
    if (SPErr error = host().enter("SPBasicSuite::AcquireSuite"))
        return error;
    *suite = host().acquireSuite(name, version);
    // A null table stands for a name and version the host does not supply; by then *suite has been
    // set to null as well.
    return *suite ? kSPNoError : kSPSuiteNotFoundError;
}

// The version is ignored: a release is matched by name alone.
SPErr releaseSuite(const char *name, std::int32_t)
{
    if (SPErr error = host().enter("SPBasicSuite::ReleaseSuite"))
        return error;
    return host().releaseSuite(name) ? kSPNoError : kSPBadParameterError;
}

// Skips enter, so a comparison is neither logged nor open to an injected failure. Both tokens must
// be non-null, as strcmp reads them unchecked; they are compared by content, not by address.
SPBoolean isEqual(const char *token1, const char *token2)
{
    return std::strcmp(token1, token2) == 0 ? kSPTrue : kSPFalse;
}

SPErr allocateBlock(std::size_t size, void **block)
{
    if (SPErr error = host().enter("SPBasicSuite::AllocateBlock"))
        return error;
    *block = host().newBlock(size);
    return kSPNoError;
}

SPErr freeBlock(void *block)
{
    if (SPErr error = host().enter("SPBasicSuite::FreeBlock"))
        return error;
    return host().freeBlock(block) ? kSPNoError : kSPBadParameterError;
}

// The functions meet the table's fields by position, so their order must follow the SDK struct.
// The same holds for the other tables below.
const SPBasicSuite kBasic { acquireSuite, releaseSuite, isEqual, allocateBlock, freeBlock };

// SP Plugins Suite

SPErr setPluginName(SPPluginRef plugin, const char *name)
{
    if (SPErr error = host().enter("SPPluginsSuite::SetPluginName"))
        return error;
    // A reference for which the host has no record is refused before anything is stored.
    Host::sPlugin *record = host().plugin(plugin);
    if (!record)
        return kSPBadParameterError;
    record->name = name;
    return kSPNoError;
}

const SPPluginsSuite kPlugins { setPluginName };

// AI Notifier Suite

AIErr addNotifier(SPPluginRef plugin, const char *, const char *type, AINotifierHandle *notifier)
{
    if (AIErr error = host().enter("AINotifierSuite::AddNotifier"))
        return error;
    Host::sPlugin *record = host().plugin(plugin);
    if (!record)
        return kBadParameterErr;
    // The handle is the count after the push, so a plug-in's first notifier gets 1, its second 2,
    // and none gets null. Counting is per plug-in, so two plug-ins can hold equal handles.
    record->notifierTypes.push_back(type);
    *notifier = reinterpret_cast<AINotifierHandle>(record->notifierTypes.size());
    return kNoErr;
}

const AINotifierSuite kNotifier { addNotifier };

// AI Runtime Suite: plain queries that cannot fail.

std::int32_t majorVersion()
{
    // The result of enter is dropped because the return value is the version number itself, which
    // leaves no room for an error code. The other two queries do the same.
    host().enter("AIRuntimeSuite::GetAppMajorVersion");
    return host().version().major;
}

std::int32_t minorVersion()
{
    host().enter("AIRuntimeSuite::GetAppMinorVersion");
    return host().version().minor;
}

std::int32_t revisionVersion()
{
    host().enter("AIRuntimeSuite::GetAppRevisionVersion");
    return host().version().revision;
}

// All three functions have the same type, so a swapped pair would still compile: host 1.2.3 must
// answer 1, 2 and 3 in this order.
const AIRuntimeSuite kRuntime { majorVersion, minorVersion, revisionVersion };

// AI Context Suite

AIErr pushAppContext(SPPluginRef plugin, AIAppContextHandle *context)
{
    if (AIErr error = host().enter("AIContextSuite::PushAppContext"))
        return error;
    if (!host().plugin(plugin))
        return kBadParameterErr;
    // Push first, then read the depth: the handle is the depth that includes this context. A push
    // that brings the depth to 2 hands out 2, and popAppContext accepts that handle only while the
    // depth is 2 again.
    host().pushAppContext();
    *context = reinterpret_cast<AIAppContextHandle>(std::uintptr_t(host().contextDepth()));
    return kNoErr;
}

AIErr popAppContext(AIAppContextHandle context)
{
    if (AIErr error = host().enter("AIContextSuite::PopAppContext"))
        return error;
    // Contexts pop in the reverse order of their pushes.
    if (reinterpret_cast<std::uintptr_t>(context) != std::uintptr_t(host().contextDepth()))
        return kBadParameterErr;
    // A null context passes the check above when the depth is 0, so the host's own answer still
    // counts here.
    return host().popAppContext() ? kNoErr : kBadParameterErr;
}

AIErr takeStateToken(AIStateToken *token)
{
    if (AIErr error = host().enter("AIContextSuite::TakeStateToken"))
        return error;
    *token = host().takeStateToken();
    // A zero token means there was no document to take the state of.
    return *token ? kNoErr : kNoDocumentErr;
}

AIErr restoreStateToken(AIDocumentHandle document, AIStateToken token)
{
    if (AIErr error = host().enter("AIContextSuite::RestoreStateToken"))
        return error;
    return host().restoreStateToken(document, token) ? kNoErr : kBadParameterErr;
}

const AIContextSuite kContext { pushAppContext, popAppContext, takeStateToken, restoreStateToken };

// AI Undo Suite

AIErr setSilent(AIBoolean silent)
{
    if (AIErr error = host().enter("AIUndoSuite::SetSilent"))
        return error;
    // Any value other than kAIFalse counts as true.
    host().setSilent(silent != kAIFalse);
    return kNoErr;
}

AIErr setUndoText(const ai::UnicodeString &undoText, const ai::UnicodeString &redoText)
{
    if (AIErr error = host().enter("AIUndoSuite::SetUndoTextUS"))
        return error;
    host().setUndoText(undoText, redoText);
    return kNoErr;
}

AIErr undoChanges()
{
    if (AIErr error = host().enter("AIUndoSuite::UndoChanges"))
        return error;
    // The call reports success whether or not there was anything to undo.
    host().undoChanges();
    return kNoErr;
}

const AIUndoSuite kUndo { setSilent, setUndoText, undoChanges };

// The imports of a plug-in build that this host does not model yet.
struct sUnmodelledSuite
{
    const void *noFunctions;
};
// One instance serves all the suites without a model. Its address is not null, so acquiring such a
// suite can succeed, but there is no function behind it to call.
const sUnmodelledSuite kUnmodelled { nullptr };

} // namespace

const std::vector<sOfferedSuite> &offeredSuites()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // tables are untyped here: the compiler cannot tell whether a table fits its name and version,
    // so check all three together when replacing kUnmodelled with a real table.
    static const std::vector<sOfferedSuite> suites {
        { kSPPluginsSuite, 6, &kPlugins },
        { kAINotifierSuite, 1004, &kNotifier },
        { kAIContextSuite, 1010, &kContext },
        { kAIRuntimeSuite, 1014, &kRuntime },
        { kAIUndoSuite, 1012, &kUndo },
        { kAIDocumentSuite, 1021, documentSuite() },
        { "AI Art Suite", 1021, artSuite() },
        { "AI Art Set Suite", 1009, artSetSuite() },
        { "AI Unicode String Suite", 1010, &kUnmodelled },
        { "SP Blocks Suite", 2, &kUnmodelled },
        { "AI Panel Suite", 1004, &kUnmodelled },
        { "AI Menu Suite", 1011, &kUnmodelled },
        { "AI Layer Suite", 1013, layerSuite() },
        { "AI Data Filter Suite", 1011, &kUnmodelled },
        { "AI String Format Utils Suite", 1003, &kUnmodelled },
        { "AI Path Suite", 1013, pathSuite() },
        { "AI Path Style Suite", 1014, pathStyleSuite() },
        { "AI Rasterize Suite", 1012, rasterizeSuite() },
        { "AI Raster Suite", 1010, rasterSuite() },
        { "AI Document View Suite", 1016, &kUnmodelled },
        { "AI Hit Test Suite", 1007, &kUnmodelled },
        { "AI Document List Suite", 1011, documentListSuite() },
        { "AI User Interface Theme Suite", 1002, &kUnmodelled },
        { "AI Timer Suite", 1005, &kUnmodelled },
        { "AI Artboard Suite", 1008, artboardSuite() },
        { "AI Transform Art Suite", 1003, transformArtSuite() },
        { "AI Real Math Suite", 1005, realMathSuite() },
        { "AI Custom Color Suite", 1008, customColorSuite() },
        { "AI Swatch List Suite", 1007, swatchListSuite() },
        { "AI Envelope Suite", 1004, &kUnmodelled },
        { "AI Color Space Suite", 1007, &kUnmodelled },
        { "AI Color Conversion Suite", 1010, colorConversionSuite() },
        { "AI Action Manager Suite", 1005, actionManagerSuite() },
        { "AI Matching Art Suite", 1007, matchingArtSuite() },
        { "AI MdMemory Suite", 1003, mdMemorySuite() },
        { "AI XML Element Suite", 1004, xmlElementSuite() },
        { "AI XML Document Suite", 1004, xmlDocumentSuite() },
        { "AI XML Node Suite", 1005, xmlNodeSuite() },
        { "AI XML Node List Suite", 1003, xmlNodeListSuite() },
        { "AI XML Named Node Map Suite", 1004, xmlNamedNodeMapSuite() },
        { "AI Entry Suite", 1007, entrySuite() },
        { "AI Assertion Suite", 1001, &kUnmodelled },
        { "AI Art Set Generator Suite", 1003, artSetGeneratorSuite() },
    };
    return suites;
}

// Handed out directly and absent from the list above, since a plug-in needs it before it can
// acquire anything.
const SPBasicSuite *basicSuite() { return &kBasic; }

} // namespace fake_illustrator
