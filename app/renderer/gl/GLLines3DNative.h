#pragma once

#include "app/renderer/core/ILines3D.h"

#include <glm/glm.hpp>

#include <vector>

namespace app::renderer::gl {

// Plain OpenGL lines from client memory, drawn with the item's material: the cheap lines of
// the software tier. No dashes and no smoothing. Render thread.
class GLLines3DNative : public ILines3D
{
public:
    GLLines3DNative(const std::vector<glm::vec3> &points, eLineTopology topology);

    eLineTopology topology() const override;
    void setTopology(eLineTopology topology) override;
    float width() const override;
    void setWidth(float width) override;
    // Ignored.
    void setDash(float dash, float gap) override;
    // Always 0.
    float antialiasing() const override;
    // Ignored.
    void setAntialiasing(float range) override;
    // Throws std::runtime_error "GL line drawing utility got non-OpenGL backend." when the
    // frame's backend is not the OpenGL one.
    void draw(const RenderingParamsPtr &params, const sDrawItem &item) override;

private:
    std::vector<glm::vec3> m_points;
    float m_width = 1.0f;
    eLineTopology m_topology;
};

} // namespace app::renderer::gl
