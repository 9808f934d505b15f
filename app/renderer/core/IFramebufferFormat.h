#pragma once

#include "app/renderer/core/IClonable.h"

namespace app::renderer {

// Pixel format of a colour attachment; textures take the same values.
enum class ePixelFormat : int {
    RGB = 0,
    RGBA = 1,
    RGBFloat = 2,
    RGBAFloat = 3,
    R8 = 4,
};

// The depth and stencil buffer of a framebuffer.
enum class eFramebufferAttachment : int {
    None = 0,
    Depth = 1,
    DepthStencil = 2,
};

// What a framebuffer is made with: depth/stencil attachment, first colour attachment's pixel
// format, samples per pixel. Render thread.
class IFramebufferFormat : public IClonable
{
public:
    ~IFramebufferFormat() override = default;

    virtual eFramebufferAttachment attachment() const = 0;
    virtual void setAttachment(eFramebufferAttachment attachment) = 0;
    virtual ePixelFormat pixelFormat() const = 0;
    virtual void setPixelFormat(ePixelFormat format) = 0;
    // 0 = not multisampled.
    virtual int samples() const = 0;
    virtual void setSamples(int samples) = 0;
};

using FramebufferFormatPtr = std::shared_ptr<IFramebufferFormat>;

} // namespace app::renderer
