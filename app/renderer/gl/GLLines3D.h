#pragma once

#include "app/renderer/core/ILines3D.h"
#include "app/renderer/core/IRenderStateOwner.h"
#include "app/renderer/core/IRendererDependable.h"
#include "app/renderer/materials/IMaterial.h"

#include <QOpenGLFunctions>

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace app::renderer::gl {

// Lines of any width in pixels, drawn as one screen-space quad per segment by the program
// "line3d": miter joins for strips, dashes measured along the line in world units, edges
// faded over the anti-aliasing range. Lines of 2 pixels or thinner are drawn 2 pixels wide
// and fainter instead. The colour, and the render-state override of the item material's own
// program (without its blending), go to a line material made afresh for every draw. Buffers
// are made on the context current when the lines are made and deleted on the one current
// when they go. Render thread.
class GLLines3D : public ILines3D, public IRenderStateOwner, public IRendererDependable
{
public:
    // One corner of a segment's quad: 64 bytes, the layout the program reads.
    struct sVertex
    {
        glm::vec3 pointA; // segment start
        float distanceA; // distance along the line at the start
        glm::vec3 pointB; // segment end
        float distanceB;
        glm::vec2 corner; // side -1 or +1, position 0 at the start or 1 at the end
        glm::vec3 previous; // the point before the segment (strips only, else 0)
        glm::vec3 next; // the point after it
    };
    struct sGeometry
    {
        std::vector<sVertex> vertices; // four per segment
        std::vector<std::uint32_t> indices; // two triangles per segment
    };

    // Copies the points; any topology but `Segments` makes a polyline.
    GLLines3D(const std::vector<glm::vec3> &points, eLineTopology topology);
    ~GLLines3D() override;
    GLLines3D(const GLLines3D &) = delete;
    GLLines3D &operator=(const GLLines3D &) = delete;

    // The quads of the points: pairs for `Segments` (an odd last point ignored), else one
    // polyline whose ends extend straight on. Fewer than two points make nothing.
    static sGeometry buildGeometry(const std::vector<glm::vec3> &points, eLineTopology topology);

    eLineTopology topology() const override;
    // Rebuilds the buffers when the topology changes.
    void setTopology(eLineTopology topology) override;
    float width() const override;
    void setWidth(float width) override;
    void setDash(float dash, float gap) override;
    float antialiasing() const override;
    void setAntialiasing(float range) override;
    // Throws std::runtime_error "GL line drawing utility got non-OpenGL backend." when the
    // frame's backend is not the OpenGL one.
    void draw(const RenderingParamsPtr &params, const sDrawItem &item) override;
    // The line material's state after a draw, the default state before the first.
    RenderStatePtr renderState() const override;
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;

    const sGeometry &geometry() const { return m_geometry; }
    // Uploads the geometry into new buffers; throws std::runtime_error when buffers exist.
    void prepareBuffers();

private:
    void releaseBuffers();

    eLineTopology m_topology;
    float m_width = 3.0f;
    float m_antialiasing = 0.5f;
    float m_dash = 0.0f;
    float m_gap = 0.0f;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLsizei m_indexCount = 0;
    std::vector<glm::vec3> m_points;
    sGeometry m_geometry;
    MaterialPtr m_lineMaterial; // of the most recent draw
};

} // namespace app::renderer::gl
