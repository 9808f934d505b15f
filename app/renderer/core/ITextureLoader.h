#pragma once

#include "app/renderer/core/ITexture.h"

#include <memory>

namespace toolbox::qt::model {
class ImageObject;
} // namespace toolbox::qt::model

namespace app::renderer {

// Turns the document's images into textures without stalling the render thread: images are
// prepared on the loader's own threads and uploaded on the render thread a step per frame.
class ITextureLoader
{
public:
    virtual ~ITextureLoader() = default;

    // An empty texture for `load`. Render thread.
    virtual TexturePtr createTexture() = 0;
    // Waits for every preparation, then uploads every prepared texture completely. Render
    // thread.
    virtual void finishAll() = 0;
    // Loads the image into the texture later, replacing the texture's older requests; an empty
    // or missing image does nothing. Any thread.
    virtual void load(
        const TexturePtr &texture, const std::shared_ptr<toolbox::qt::model::ImageObject> &image)
        = 0;
};

// The loader the preview's surface material works with: it can also forget a texture.
class IQuorvelTextureLoader : public ITextureLoader
{
public:
    // Drops every request of the texture, waiting for a preparation under way to finish; the
    // texture keeps what it already received. Any thread.
    virtual void dropTextureRequestsFor(const TexturePtr &texture) = 0;
};

using TextureLoaderPtr = std::shared_ptr<IQuorvelTextureLoader>;

} // namespace app::renderer
