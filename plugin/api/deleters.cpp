/*
 * Hands each kind of handle back through its own suite call. A refusal throws, which HandleObj's
 * destructor logs but its assignments and reset() pass on.
 */
#include "plugin/api/deleters.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api::deleters {

void ArtSetDeleter::destroy(AIArtSet handle)
{
    // The address is that of the by-value parameter, so whatever the call writes there does not
    // reach the wrapper's field.
    raiseOnError(sAIArtSet->DisposeArtSet(&handle),
        "AIArtSetSuite::DisposeArtSet() failed in HandleDeleter<AIArtSet>::destroy()");
}

void ArtHandleDeleter::destroy(AIArtHandle handle)
{
    raiseOnError(sAIArt->DisposeArt(handle),
        "AIArtSuite::DisposeArt() failed in ArtHandleDeleter::destroy()");
}

void LayerDeleter::destroy(AILayerHandle handle)
{
    raiseOnError(sAILayer->DeleteLayer(handle),
        "AILayerSuite::DeleteLayer() failed in HandleDeleter<AILayerHandle>::destroy()");
}

void AICustomColorDeleter::destroy(AICustomColorHandle handle)
{
    raiseOnError(sAICustomColor->DeleteCustomColor(handle),
        "AICustomColorSuite::DeleteCustomColor() failed in "
        "HandleDeleter<AICustomColorHandle>::destroy()");
}

} // namespace api::deleters
