#pragma once

#include "app/renderer/core/ILines3D.h"
#include "app/renderer/scene/ComponentRenderable.h"
#include "app/renderer/scene/ILineSet.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace app::renderer {

class AABB;

// A set of 3D lines on a node, in the owner's model space: cut and crease lines, the grid,
// gizmo edges and shafts. The points stay on the CPU; the GPU lines are made on the first draw,
// native lines on the software tier (quads would cost too much there) and screen-space quads
// elsewhere. Width (pixels) and dash pattern (world units) reach them before every draw. The
// local box is computed once, at construction. Render thread.
class LinesComponent : public ComponentRenderable, public ILineSet
{
public:
    // Throws std::range_error when `owner` is null or not an IVisualInstance3D.
    LinesComponent(INode *owner, std::vector<glm::vec3> points, eLineTopology topology);

    // A component of separate segments (or of `topology`) added to the node.
    static std::shared_ptr<LinesComponent> create(INode *node, std::vector<glm::vec3> points);
    static std::shared_ptr<LinesComponent> create(
        INode *node, std::vector<glm::vec3> points, eLineTopology topology);

    const std::vector<glm::vec3> &points() const { return m_points; }
    // New points for the next draw, which makes new GPU lines; the box stays the one of the
    // construction. Asks the owner's scene for a redraw.
    void setPoints(const std::vector<glm::vec3> &points);
    float width() const { return m_width; }
    void setWidth(float pixels) { m_width = pixels; }
    float dash() const { return m_dash; }
    float gap() const { return m_gap; }
    // Solid unless both are positive.
    void setDash(float dash, float gap);
    eLineTopology topology() const { return m_topology; }
    void setTopology(eLineTopology topology);
    bool excludedFromBounds() const { return m_excludedFromBounds; }
    void setExcludedFromBounds(bool excluded) { m_excludedFromBounds = excluded; }
    // The GPU lines; null before the first draw.
    const Lines3DPtr &lines() const { return m_lines; }

    // The GPU lines' state once they are made (screen-space lines bring their own program).
    RenderStatePtr renderState() const override;
    // Empty when excluded from bounds.
    std::shared_ptr<IAABB> localAABB() override;
    // Passes the pipeline on to GPU lines that take programs from it; the materials' owners
    // tell the materials.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    void draw(std::shared_ptr<sRenderingParams> params,
        std::function<void(std::shared_ptr<IShaderProgram>)> programBound) override;

private:
    std::vector<glm::vec3> m_points;
    std::shared_ptr<AABB> m_bounds;
    float m_width = 1.0f;
    float m_dash = 0.0f;
    float m_gap = 0.0f;
    eLineTopology m_topology;
    bool m_excludedFromBounds = false;
    Lines3DPtr m_lines;
};

} // namespace app::renderer
