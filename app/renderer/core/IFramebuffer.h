#pragma once

#include "app/renderer/core/IBindable.h"
#include "app/renderer/core/IFramebufferFormat.h"

#include <QSize>

#include <memory>

namespace app::renderer {

// An off-screen render target with one or more colour attachments. Binding it selects every
// colour attachment for drawing and sets the viewport to its size. Render thread.
class IFramebuffer : public virtual IBindable
{
public:
    ~IFramebuffer() override = default;

    // Adds colour attachment number "count so far"; the framebuffer's own is number 0.
    virtual void addColorAttachment(const QSize &size, ePixelFormat format) = 0;
    // Size of the colour attachment `index` in pixels; the framebuffer's size for an index of
    // 0 or less, an empty size for an index past the last attachment.
    virtual QSize size(int index) const = 0;
    // A new format object describing this framebuffer.
    virtual FramebufferFormatPtr format() const = 0;
    // Whether the framebuffer was made with exactly `format`; true for a null format.
    virtual bool matchesFormat(const FramebufferFormatPtr &format) const = 0;
};

using FramebufferPtr = std::shared_ptr<IFramebuffer>;

} // namespace app::renderer
