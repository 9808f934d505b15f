#pragma once

#include "plugin/api/Layer.h"
#include "plugin/logic/IDocument.h"

namespace api {

// The current document as the layer logic sees it; holds nothing of its own. Main thread.
class Document : public plugin::logic::IDocument
{
public:
    std::vector<plugin::logic::LayerPtr> enumLayers(bool visibleOnly) const override;
    std::vector<plugin::logic::ArtboardPtr> artboards() const override;

    // A new layer above `reference`, or above all layers when it is empty.
    std::shared_ptr<Layer> makeLayer(const Layer &reference) const;
};

} // namespace api
