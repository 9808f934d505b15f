#include "fold/quorvel4/model3d/triangulatePanel.h"

#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/dielines/Rect.h"
#include "fold/quorvel4/model3d/Tessellator.h"

#include <cmath>
#include <limits>

namespace dielines {

namespace {

// 1 / extent of the canvas along one axis, or 0 when the canvas has no usable extent there
// (flat, empty or inverted): a texture coordinate must stay finite, so such an axis maps to 0.
float inverseExtent(float low, float high)
{
    const double extent = static_cast<double>(high) - static_cast<double>(low);
    if (!std::isgreater(extent, 0.0)
        || std::isgreater(extent, static_cast<double>(std::numeric_limits<float>::max()))
        || !std::isnormal(static_cast<float>(extent)))
        return 0.0f;
    return 1.0f / (high - low);
}

} // namespace

void triangulatePanel(std::vector<quorvel::Vertex> &vertices, std::vector<std::uint32_t> &indices,
                      const Rect &canvas, const std::shared_ptr<Panel> &panel)
{
    if (!panel)
        return;

    Tessellator tessellator;
    for (const auto &loop : panel->loops) {
        if (!loop || loop->points.empty())
            continue;
        // Loops repeat their first point at the end; the tessellator closes contours itself.
        const std::vector<glm::vec2> points(loop->points.begin(), loop->points.end() - 1);
        tessellator.beginContour();
        tessellator.addPoints(points);
        tessellator.endContour();
    }
    tessellator.tessellate();

    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> triangles;
    tessellator.result(points, triangles);

    const auto base = static_cast<std::uint32_t>(vertices.size());
    const float inverseWidth = inverseExtent(canvas.min.x, canvas.max.x);
    const float inverseHeight = inverseExtent(canvas.min.y, canvas.max.y);
    vertices.reserve(vertices.size() + points.size());
    for (const glm::vec2 &p : points) {
        quorvel::Vertex vertex;
        vertex.position = glm::vec3(p.x, p.y, 0.0f);
        vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
        const float u = inverseWidth == 0.0f ? 0.0f : (p.x - canvas.min.x) * inverseWidth;
        const float v = inverseHeight == 0.0f ? 0.0f : (p.y - canvas.min.y) * inverseHeight;
        vertex.uv = glm::vec2(u, 1.0f - v);
        vertices.push_back(vertex);
    }

    // The mesh is drawn with the opposite winding to the tessellator's output.
    indices.reserve(indices.size() + triangles.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        indices.push_back(triangles[i + 2] + base);
        indices.push_back(triangles[i + 1] + base);
        indices.push_back(triangles[i] + base);
    }
}

} // namespace dielines
