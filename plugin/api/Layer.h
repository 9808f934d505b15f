#pragma once

#include "plugin/api/ArtAny.h"
#include "plugin/logic/ILayer.h"
#include "plugin/sdk/AILayer.h"

#include <memory>
#include <vector>

namespace api {

// A layer of the current document, as the layer logic sees it and as drawing changes it.
// Never owns its handle. Main thread.
class Layer : public plugin::logic::ILayer, public HandleObj<AILayerHandle, deleters::LayerDeleter>
{
public:
    explicit Layer(AILayerHandle handle)
        : HandleObj(handle, false)
    { }

    // UTF-8.
    std::string name() const override;
    void setName(const std::string &text);
    bool visible() const override;
    void setVisible(bool on);
    bool locked() const;
    void lock();
    void unlock();
    plugin::logic::Bounds findArtworkBounds() const override;

    // Removes the layer from the document; the wrapper becomes empty.
    void deleteLayer();
    // Empty wrappers where there is none.
    Layer parent() const;
    Layer previous() const;
    Layer next() const;
    // The layer's top group.
    ArtAny firstArt() const;
    // The direct sublayers, in the host's order.
    std::vector<std::shared_ptr<Layer>> enumChildren() const;
};

} // namespace api
