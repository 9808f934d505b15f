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

// A clone of `object` seen as T; null for a null object or a clone that is no T.
template <typename T, typename U> std::shared_ptr<T> cloneAs(const std::shared_ptr<U> &object)
{
    if (!object)
        return nullptr;
    return std::dynamic_pointer_cast<T>(object->clone());
}

} // namespace app::renderer
