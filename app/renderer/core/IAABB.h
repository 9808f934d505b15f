#pragma once

#include "app/renderer/core/IClonable.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace app::renderer {

// An axis-aligned bounding box. Shared boxes (mesh and shape bounds) are never changed in
// place: clone first. No locks; not changed once shared.
class IAABB : public IClonable
{
public:
    ~IAABB() override = default;

    std::shared_ptr<IClonable> clone() const override = 0;
    virtual const glm::vec3 &min() const = 0;
    virtual const glm::vec3 &max() const = 0;
    virtual glm::vec3 center() const = 0;
    // (0, 0, 0) when flat on any axis or empty.
    virtual glm::vec3 size() const = 0;
    virtual void reset() = 0;
    virtual void extend(const glm::vec3 &point) = 0;
    virtual void extend(const std::shared_ptr<IAABB> &box) = 0;
    // Grows by `size` in each dimension around the centre.
    virtual void inflate(const glm::vec3 &size) = 0;
    // Overlapping or touching.
    virtual bool intersects(const std::shared_ptr<IAABB> &box) const = 0;
    // Faces included.
    virtual bool contains(const glm::vec3 &point) const = 0;
    // min > max on some axis.
    virtual bool isEmpty() const = 0;
    // min >= max on some axis: flat or empty.
    virtual bool isDegenerate() const = 0;
    // Becomes the axis-aligned box of itself under the affine matrix.
    virtual void transformed(const glm::mat4 &matrix) = 0;
};

using AABBPtr = std::shared_ptr<IAABB>;

} // namespace app::renderer
