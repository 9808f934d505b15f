#pragma once

#include "app/renderer/gizmos/HandlePlaneBase.h"

#include <glm/mat3x3.hpp>

namespace app::renderer {

class LinesComponent;
class Surface3D;

// The ring that turns the gizmo's target about one axis by the angle through which the
// pointer turns around the gizmo's centre, as seen from the camera. At rest only the part of
// the ring in front of an imaginary sphere inside it is drawn, and its pick torus counts only
// where that sphere does not hide it; while a drag through it runs (`setDragging`), the whole
// circle shows with a long axis line, two radius lines and a half-transparent sector from the
// start direction to the current one. Angles α stand for the points radius·(cos α·column 0 +
// sin α·column 2) of the placement. Thread of the preview's mouse events and frames.
class HandleRotation : public HandlePlaneBase
{
public:
    struct sCircleParams
    {
        // Column 1 the axis; columns 0 and 2 span the ring's plane.
        glm::mat3 transform { 1.0f };
        float radius = 0.0f;
        float tubeRadius = 0.0f; // of the pick torus
        float sphereRadius = 0.0f; // of the imaginary sphere inside the ring
        float lineWidth = 1.0f; // of the ring and axis lines; the radius lines are half as wide
        int segments = 8; // the ring's steps per turn are six times as many
        QColor color;

        sCircleParams withTransform(const glm::mat3 &placement, const QColor &colour) const;
    };

    HandleRotation(const std::shared_ptr<IRenderer> &renderer, const sCircleParams &params);

    void setDragging(bool dragging);
    bool isDragging() const { return m_dragging; }
    // Draws the arc from `start` towards increasing angles to `end`; unchanged ends rebuild
    // nothing.
    void updateRing(float start, float end);

    // Throws std::runtime_error "Can't use gizmo handle that isn't within a scene." outside a
    // scene. The point of the plane through the centre facing the camera; none for a ray
    // parallel to it.
    std::optional<glm::vec3> pointUnderCursor(const sMouseInfo &info) override;
    void onGrab() override;
    // Turns the target from its rotation at the press by the swept angle.
    void applyDrag(const std::shared_ptr<IGizmoController> &gizmo) override;
    // The front arc (or the whole circle while dragging) and the sweep display; nothing
    // without scene or camera.
    void prepareFrame(std::shared_ptr<sRenderingParams> params) override;

    const sCircleParams &params() const { return m_params; }
    float sweepAngle() const { return m_sweepAngle; }
    float arcStart() const { return m_arcStart; }
    float arcEnd() const { return m_arcEnd; }
    const std::shared_ptr<LinesComponent> &ringLines() const { return m_ringLines; }
    const std::shared_ptr<LinesComponent> &radiusLineA() const { return m_radiusLineA; }
    const std::shared_ptr<LinesComponent> &radiusLineB() const { return m_radiusLineB; }
    const std::shared_ptr<Surface3D> &sectorSurface() const { return m_sectorSurface; }
    const std::shared_ptr<Node3DBase> &axisNode() const { return m_axisNode; }
    const std::shared_ptr<Node3DBase> &sweepNode() const { return m_sweepNode; }

private:
    void updateSweep(const std::shared_ptr<sRenderingParams> &params);

    sCircleParams m_params;
    std::shared_ptr<LinesComponent> m_ringLines;
    std::shared_ptr<Node3DBase> m_axisNode;
    std::shared_ptr<Node3DBase> m_sweepNode;
    std::shared_ptr<LinesComponent> m_radiusLineA;
    std::shared_ptr<LinesComponent> m_radiusLineB;
    std::shared_ptr<Surface3D> m_sectorSurface;
    float m_sphereRadius;
    bool m_dragging = false;
    float m_arcStart = 0.0f;
    float m_arcEnd = 6.2831855f;
    float m_sweepAngle = 0.0f;
};

} // namespace app::renderer
