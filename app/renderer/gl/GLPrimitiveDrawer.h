#pragma once

#include "app/renderer/core/IPrimitiveDrawer.h"

#include <QOpenGLFunctions>

namespace app::renderer::gl {

// Draws small batches of lines and triangles from client memory with the item's material,
// which it binds itself. The backend makes one. Render thread.
class GLPrimitiveDrawer : public IPrimitiveDrawer
{
public:
    // Both throw std::runtime_error "GLPrimitiveDrawer got non-OpenGL backend." when the
    // frame's backend is not the OpenGL one.
    void drawLines(const RenderingParamsPtr &params, const std::vector<glm::vec3> &points,
        const sDrawItem &item, bool strip) override;
    void drawTriangles(const RenderingParamsPtr &params, const std::vector<glm::vec3> &points,
        const sDrawItem &item) override;

private:
    void draw(const RenderingParamsPtr &params, const std::vector<glm::vec3> &points,
        const sDrawItem &item, GLenum mode);
};

} // namespace app::renderer::gl
