#pragma once

#include "plugin/sdk/AIArtSet.h"
#include "plugin/sdk/AICustomColor.h"
#include "plugin/sdk/AILayer.h"

// How owning wrappers give their handles back to the host; each throws a PluginException
// when the host refuses.
namespace api::deleters {

struct ArtSetDeleter
{
    static void destroy(AIArtSet handle);
};

// The art is removed from its document.
struct ArtHandleDeleter
{
    static void destroy(AIArtHandle handle);
};

// The layer is removed from its document.
struct LayerDeleter
{
    static void destroy(AILayerHandle handle);
};

struct AICustomColorDeleter
{
    static void destroy(AICustomColorHandle handle);
};

// Swatches and XML nodes belong to their document.
struct NoDeleter
{
    template <typename Handle> static void destroy(Handle) { }
};

} // namespace api::deleters
