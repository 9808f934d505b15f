#pragma once

#include "app/renderer/core/sDrawItem.h"
#include "app/renderer/core/sRenderingParams.h"

#include <memory>

namespace app::renderer {

// How a list of points forms lines.
enum class eLineTopology : int {
    Segments = 0, // points taken in pairs; an odd last point is ignored
    Strip = 1, // one polyline through all points
};

// What `IBackend::createLines` makes.
enum class eLineRenderer : int {
    Quads = 0, // lines of any width as screen-space quads, with miters, dashes and smoothing
    Native = 1, // the graphics API's own lines
};

// 3D lines on the GPU. Widths are in pixels, dash and gap lengths in world units. The line
// set binds its own program in `draw`. Render thread.
class ILines3D
{
public:
    virtual ~ILines3D() = default;

    virtual eLineTopology topology() const = 0;
    virtual void setTopology(eLineTopology topology) = 0;
    virtual float width() const = 0;
    virtual void setWidth(float width) = 0;
    virtual void setDash(float dash, float gap) = 0;
    // Range over which the edges fade out, in pixels.
    virtual float antialiasing() const = 0;
    virtual void setAntialiasing(float range) = 0;
    virtual void draw(const RenderingParamsPtr &params, const sDrawItem &item) = 0;
};

using Lines3DPtr = std::shared_ptr<ILines3D>;

} // namespace app::renderer
