/*
 * Lists the document's layers and artboards and inserts new layers, asking the host afresh on each
 * call. Every call builds new wrappers, so two lists hold different objects for the same layer.
 */
#include "plugin/api/Document.h"

#include "plugin/api/Artboard.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

std::vector<plugin::logic::LayerPtr> Document::enumLayers(bool visibleOnly) const
{
    std::vector<plugin::logic::LayerPtr> layers;
    AILayerHandle layer = nullptr;
    raiseOnError(sAILayer->GetFirstLayer(&layer),
        "AILayerSuite::GetFirstLayer() failed in Document::enumLayers()");
    // A null handle ends the walk, so a null first layer gives an empty list. Sublayers are not
    // looked into here; Layer::enumChildren() does that.
    for (; layer;) {
        auto wrapper = std::make_shared<Layer>(layer);
        if (!visibleOnly || wrapper->visible())
            layers.push_back(std::move(wrapper));
        // The step uses the raw handle because `wrapper` may have been moved into the list, and a
        // layer left out as hidden must still lead to the next one.
        raiseOnError(sAILayer->GetNextLayer(layer, &layer),
            "AILayerSuite::GetNextLayer() failed in Document::enumLayers()");
    }
    return layers;
}

std::vector<plugin::logic::ArtboardPtr> Document::artboards() const
{
    std::vector<plugin::logic::ArtboardPtr> boards;
    const std::int32_t count = Artboard::count();
    for (std::int32_t index = 0; index < count; ++index)
        boards.push_back(std::make_shared<Artboard>(index));
    return boards;
}

std::shared_ptr<Layer> Document::makeLayer(const Layer &reference) const
{
    AILayerHandle layer = nullptr;
    raiseOnError(sAILayer->InsertLayer(reference.handle(),
                     reference.isEmpty() ? kPlaceAboveAll : kPlaceAbove, &layer),
        "AILayerSuite::InsertLayer() failed in Document::makeLayer()");
    return std::make_shared<Layer>(layer);
}

} // namespace api
