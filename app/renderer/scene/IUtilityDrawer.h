#pragma once

#include "app/renderer/core/sRenderingParams.h"

#include <QColor>

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace app::renderer {

// Draws simple shapes straight into the current frame, without scene nodes, each in one flat
// colour: opaque colours solid, others blended. Points, centres and axes are in world space
// (centimetres), angles in radians. Thread that renders the frame, with its context current.
class IUtilityDrawer
{
public:
    virtual ~IUtilityDrawer() = default;

    // One polyline through the points when `strip`, else separate segments of point pairs.
    virtual void drawLines(const std::shared_ptr<sRenderingParams> &params,
        const std::vector<glm::vec3> &points, const QColor &color, bool strip)
        = 0;
    // Every three points one triangle.
    virtual void drawTriangles(const std::shared_ptr<sRenderingParams> &params,
        const std::vector<glm::vec3> &points, const QColor &color)
        = 0;
    virtual void drawSphere(const std::shared_ptr<sRenderingParams> &params,
        const glm::vec3 &centre, int subdivisions, const QColor &color, float radius)
        = 0;
    // The arc of centre + axisA cos t + axisB sin t from startAngle to endAngle (`segments` per
    // full turn) closed by the chord back to its start.
    virtual void drawArc(const std::shared_ptr<sRenderingParams> &params, const glm::vec3 &centre,
        const glm::vec3 &axisA, const glm::vec3 &axisB, int segments, float startAngle,
        float endAngle, const QColor &color)
        = 0;
    // The filled sector of the same arc; with a border colour every triangle of its fan is also
    // outlined, slightly towards the camera of the frame's scene.
    virtual void drawSector(const std::shared_ptr<sRenderingParams> &params,
        const glm::vec3 &centre, const glm::vec3 &axisA, const glm::vec3 &axisB, int segments,
        float startAngle, float endAngle, const QColor &fill, std::optional<QColor> border)
        = 0;
};

using UtilityDrawerPtr = std::shared_ptr<IUtilityDrawer>;

} // namespace app::renderer
