#pragma once

#include "app/renderer/core/sDrawItem.h"
#include "app/renderer/core/sRenderingParams.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace app::renderer {

// Small ad-hoc batches of lines and triangles drawn from client memory with the item's
// material, which it binds itself. Render thread.
class IPrimitiveDrawer
{
public:
    virtual ~IPrimitiveDrawer() = default;

    // Lines two pixels wide: one polyline when `strip`, else point pairs. Fewer than two points
    // draw nothing.
    virtual void drawLines(const RenderingParamsPtr &params, const std::vector<glm::vec3> &points,
        const sDrawItem &item, bool strip)
        = 0;
    // Triangles of three points each. Fewer than three points draw nothing.
    virtual void drawTriangles(const RenderingParamsPtr &params,
        const std::vector<glm::vec3> &points, const sDrawItem &item)
        = 0;
};

using PrimitiveDrawerPtr = std::shared_ptr<IPrimitiveDrawer>;

} // namespace app::renderer
