#include "fold/quorvel4/model3d/triangulatePanel.h"

#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/dielines/Rect.h"
#include "fold/quorvel4/dielines/canvasUv.h"
#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"
#include "fold/quorvel4/model3d/tessellateInBands.h"
#include "fold/quorvel4/model3d/triangulateAlongRuns.h"

#include <array>
#include <utility>

namespace dielines {

void triangulatePanel(std::vector<quorvel::Vertex> &vertices, std::vector<std::uint32_t> &indices,
    const Rect &canvas, const std::shared_ptr<Panel> &panel)
{
    if (!panel)
        return;

    // Loops repeat their first point at the end; the tessellator closes contours itself.
    std::vector<std::vector<glm::vec2>> contours;
    for (const auto &loop : panel->loops) {
        if (loop && !loop->points.empty())
            contours.emplace_back(loop->points.begin(), loop->points.end() - 1);
    }
    // A hinge meets its panel at the crease's ends: the creases are left uncut.
    std::vector<std::array<glm::vec2, 2>> creases;
    for (const auto &crease : panel->creases) {
        if (crease)
            creases.push_back({ crease->p0, crease->p1 });
    }
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> triangles;
    tessellateInBands(contours, creases, points, triangles);
    const SplitOutcome split = splitAtOutlinePoints(points, triangles);
    if (split != SplitOutcome::clean) {
        // Points too close for the tessellator's fans: straight runs triangulate cleanly. Where
        // they cannot (a finely flattened curve), the split goes as far as it can.
        std::vector<glm::vec2> runPoints;
        std::vector<std::uint32_t> runTriangles;
        if (triangulateAlongRuns(contours, creases, runPoints, runTriangles)) {
            points = std::move(runPoints);
            triangles = std::move(runTriangles);
        } else if (split == SplitOutcome::gaveUp) {
            splitAtOutlinePoints(points, triangles, WhenSplitGoesAstray::carryOn);
        }
    }

    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + points.size());
    for (const glm::vec2 &p : points) {
        quorvel::Vertex vertex;
        vertex.position = glm::vec3(p.x, p.y, 0.0f);
        vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
        vertex.uv = canvasUv(canvas, p);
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
