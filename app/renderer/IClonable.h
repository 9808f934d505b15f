#pragma once

#include <memory>

namespace app::renderer {

// Something that can make an independent copy of itself: materials, shader programs,
// render-state records, framebuffer formats, bounding volumes. Callers turn the copy back into
// the interface they need with a dynamic cast.
class IClonable
{
public:
    virtual ~IClonable() = default;

    virtual std::shared_ptr<IClonable> clone() const = 0;
};

} // namespace app::renderer
