#pragma once

#include "plugin/logic/IArtboard.h"
#include "plugin/logic/ILayer.h"

#include <memory>
#include <vector>

namespace plugin::logic {

using LayerPtr = std::shared_ptr<ILayer>;
using ArtboardPtr = std::shared_ptr<IArtboard>;

// A document as the layer logic sees it; the host wrappers implement it, tests use plain
// objects.
class IDocument
{
public:
    virtual ~IDocument() = default;
    // The top-level layers from first to last; only the visible ones when `visibleOnly`.
    virtual std::vector<LayerPtr> enumLayers(bool visibleOnly) const = 0;
    // By index.
    virtual std::vector<ArtboardPtr> artboards() const = 0;
};

} // namespace plugin::logic
