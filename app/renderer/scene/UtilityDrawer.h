#pragma once

#include "app/renderer/scene/IUtilityDrawer.h"

namespace app::renderer {

class IMaterial;

// The utility drawer of a pipeline. Immediate mode: every call makes its material (and a
// sphere its mesh) afresh and draws at once; nothing is kept between calls. Meant for a handful
// of shapes per frame. Owned by its pipeline; thread that renders the frame.
class UtilityDrawer : public IUtilityDrawer
{
public:
    void drawLines(const std::shared_ptr<sRenderingParams> &params,
        const std::vector<glm::vec3> &points, const QColor &color, bool strip) override;
    void drawTriangles(const std::shared_ptr<sRenderingParams> &params,
        const std::vector<glm::vec3> &points, const QColor &color) override;
    void drawSphere(const std::shared_ptr<sRenderingParams> &params, const glm::vec3 &centre,
        int subdivisions, const QColor &color, float radius) override;
    void drawArc(const std::shared_ptr<sRenderingParams> &params, const glm::vec3 &centre,
        const glm::vec3 &axisA, const glm::vec3 &axisB, int segments, float startAngle,
        float endAngle, const QColor &color) override;
    // Needs a scene with a camera in the frame when a border is given.
    void drawSector(const std::shared_ptr<sRenderingParams> &params, const glm::vec3 &centre,
        const glm::vec3 &axisA, const glm::vec3 &axisB, int segments, float startAngle,
        float endAngle, const QColor &fill, std::optional<QColor> border) override;

    // The points centre + axisA cos t + axisB sin t at t = startAngle + k step (step = 2π /
    // segments, summed in single precision) below the sweep, then the end point when the sum
    // stopped short of it. A negative sweep wraps by one turn. The axes' lengths are the radii
    // along them; they need not be perpendicular.
    static std::vector<glm::vec3> arcPoints(const glm::vec3 &centre, const glm::vec3 &axisA,
        const glm::vec3 &axisB, int segments, float startAngle, float endAngle);

    // The solid colour material for an opaque colour, the blended one otherwise, made for the
    // frame's pipeline.
    static std::shared_ptr<IMaterial> makeMaterial(
        const std::shared_ptr<sRenderingParams> &params, const QColor &color);
};

} // namespace app::renderer
