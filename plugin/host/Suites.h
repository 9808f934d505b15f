#pragma once

#include "plugin/sdk/AIArt.h"
#include "plugin/sdk/AIArtSet.h"
#include "plugin/sdk/AIArtSetGenerator.h"
#include "plugin/sdk/AIArtboard.h"
#include "plugin/sdk/AIColorConversion.h"
#include "plugin/sdk/AIContext.h"
#include "plugin/sdk/AIDocument.h"
#include "plugin/sdk/AIDocumentList.h"
#include "plugin/sdk/AILayer.h"
#include "plugin/sdk/AINotifier.h"
#include "plugin/sdk/AIPath.h"
#include "plugin/sdk/AIPathStyle.h"
#include "plugin/sdk/AIRaster.h"
#include "plugin/sdk/AIRasterize.h"
#include "plugin/sdk/AIRuntime.h"
#include "plugin/sdk/AISelection.h"
#include "plugin/sdk/AISwatchList.h"
#include "plugin/sdk/AITransformArt.h"
#include "plugin/sdk/AIUndo.h"
#include "plugin/sdk/AIXML.h"
#include "plugin/sdk/SPBasic.h"
#include "plugin/sdk/SPPlugins.h"

#include <vector>

// The host suites the plug-in calls, acquired when the plug-in starts and released when it
// shuts down; null while not acquired. Main thread.
extern const SPBasicSuite *sSPBasic;
extern const SPPluginsSuite *sSPPlugins;
extern const AINotifierSuite *sAINotifier;
// Null also when the host has no context suite: document changes then go unguarded.
extern const AIContextSuite *sAIContext;
extern const AIRuntimeSuite *sAIRuntime;
extern const AIUndoSuite *sAIUndo;
extern const AIDocumentSuite *sAIDocument;
extern const AIArtSuite *sAIArt;
extern const AIArtSetSuite *sAIArtSet;
extern const AILayerSuite *sAILayer;
extern const AIPathSuite *sAIPath;
extern const AIPathStyleSuite *sAIPathStyle;
extern const AIRasterizeSuite *sAIRasterize;
extern const AIRasterSuite *sAIRaster;
extern const AIDocumentListSuite *sAIDocumentList;
extern const AICustomColorSuite *sAICustomColor;
extern const AISwatchListSuite *sAISwatchList;
extern const AIArtboardSuite *sAIArtboard;
extern const AIRealMathSuite *sAIRealMath;
extern const AITransformArtSuite *sAITransformArt;
extern const AIActionManagerSuite *sAIActionManager;
extern const AIMatchingArtSuite *sAIMatchingArt;
extern const AIMdMemorySuite *sAIMdMemory;
extern const AIXMLDocumentSuite *sAIXMLDocument;
extern const AIXMLNodeSuite *sAIXMLNode;
extern const AIXMLNodeListSuite *sAIXMLNodeList;
extern const AIXMLNamedNodeMapSuite *sAIXMLNamedNodeMap;
extern const AIXMLElementSuite *sAIXMLElement;
extern const AIEntrySuite *sAIEntry;
extern const AIColorConversionSuite *sAIColorConversion;
// Null in the builds for hosts before 22, which lack the suite.
extern const AIArtSetGeneratorSuite *sAIArtSetGenerator;

namespace plugin::host {

// One suite the build imports: its name and the version of its host's SDK.
struct sImportedSuite
{
    const char *name;
    std::int32_t version;
};

// The suites this build imports, in the order they are acquired.
const std::vector<sImportedSuite> &importedSuites();

// Acquires the imported suites and the base's own through `basic`; the host's code of the
// first that fails (those acquired until then stay acquired). The context suite is optional.
SPErr acquireSuites(const SPBasicSuite *basic);
// Releases every suite acquired, in reverse order, and clears the pointers.
void releaseSuites();

} // namespace plugin::host
