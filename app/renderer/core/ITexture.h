#pragma once

#include "app/renderer/core/IFramebufferFormat.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

namespace app::renderer {

// A GPU texture that may arrive in stages: `setImage` prepares an image (on a loader thread),
// `uploadStep` puts a little of it on the GPU per frame (render thread) while a reduced
// preview stands in. The queries count as uses for `idleMilliseconds`.
class ITexture
{
public:
    virtual ~ITexture() = default;

    // Something can be shown: the full texture, or the preview while a load runs.
    virtual bool isValid() const = 0;
    virtual bool hasMipmaps() const = 0;
    // Size of what is shown now; empty when nothing can be shown.
    virtual QSize size() const = 0;
    // Uploads the image at once, with mipmaps. Render thread.
    virtual void setImageNow(const QImage &image) = 0;
    // Uploads width x height pixels of `format` from `data` at once. Render thread.
    virtual void setPixelData(int width, int height, ePixelFormat format, const void *data) = 0;
    // Prepares the image and its reduced levels for a staged upload. Any thread.
    virtual void setImage(const QImage &image, bool singleLevel) = 0;
    // One upload step: 0 nothing more to do, 1 nothing done, the texture is being made on
    // another thread (which asks for a frame when it is done), 2 more remains for a later
    // frame, 3 call again at once. Render thread.
    virtual int uploadStep() = 0;
    virtual std::int64_t idleMilliseconds() const = 0;
    // 0 to 1 over the levels of the current staged load.
    virtual double loadProgress() const = 0;
};

using TexturePtr = std::shared_ptr<ITexture>;

} // namespace app::renderer
