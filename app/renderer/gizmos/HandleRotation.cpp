/*
 * Builds the rotation ring with its pick torus, axis line and sweep display, and turns pointer
 * motion into a rotation of the gizmo's target. A grab resets the sweep angle, applyDrag computes
 * it anew from the drag's start and current points, and prepareFrame reads it to draw the sector.
 * The dragging flag decides between the front arc and the whole circle, and shows or hides the
 * axis and sweep nodes.
 */
#include "app/renderer/gizmos/HandleRotation.h"

#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/core/IClonable.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gizmos/IGizmoController.h"
#include "app/renderer/math/handleDrag.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/StandardShapes.h"
#include "app/renderer/scene/UtilityDrawer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app::renderer {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Relative tolerance of the ring's arc ends.
bool sameAngle(float a, float b)
{
    // The gap may be a hundred-thousandth of the smaller angle: 1.0 and 1.000005 give 0.5 against
    // 1 and count as the same. Against an angle of 0 just an exact match passes.
    return std::abs(a - b) * 100000.0f <= std::min(std::abs(a), std::abs(b));
}

} // namespace

HandleRotation::sCircleParams HandleRotation::sCircleParams::withTransform(
    const glm::mat3 &placement, const QColor &colour) const
{
    sCircleParams copy = *this;
    copy.transform = placement;
    copy.color = colour;
    return copy;
}

HandleRotation::HandleRotation(
    const std::shared_ptr<IRenderer> &renderer, const sCircleParams &params)
    : HandlePlaneBase(renderer, params.color, params.transform[1])
    , m_params(params)
    , m_sphereRadius(params.sphereRadius)
{
    const glm::mat4 place(params.transform);
    // The default 8 segments give 48 steps round the ring and 8 round the tube.
    const int steps = params.segments * 6;
    const MeshDataConstPtr torus
        = makeRingMesh(steps, params.segments, params.radius, params.tubeRadius, 0.0f, kTwoPi);
    const MeshDataConstPtr sphere = StandardSphere::makeMesh(1, params.sphereRadius);
    // The ring lines start without points; updateRing fills them in the first prepared frame that
    // has a camera.
    createUnit<ControlUnit>(place, [&](std::shared_ptr<ControlUnit> unit) {
        m_ringLines = LinesComponent::create(unit.get(), {}, eLineTopology::Strip);
        m_ringLines->setMaterial(material());
        m_ringLines->setWidth(params.lineWidth);
        // The torus counts only where the sphere does not hide it; neither is drawn.
        ColliderMesh::attachTo(unit.get(), torus, sphere);
        setupControlUnit(unit);
    });
    m_axisNode = createUnit<Node3DBase>(place, [&](std::shared_ptr<Node3DBase> unit) {
        const auto axis = LinesComponent::create(
            unit.get(), { glm::vec3(0.0f, -1000000.0f, 0.0f), glm::vec3(0.0f, 1000000.0f, 0.0f) });
        axis->setMaterial(material());
        axis->setWidth(params.lineWidth);
        // Practically endless: it must count in no bounds (the gizmo's extent among them).
        axis->setExcludedFromBounds(true);
    });
    m_sweepNode = createUnit<Node3DBase>(place, [&](std::shared_ptr<Node3DBase> unit) {
        const std::vector<glm::vec3> radius { glm::vec3(0.0f),
            glm::vec3(params.radius, 0.0f, 0.0f) };
        // With the default line width of 1 the radius lines get 0.5.
        const float thin = float(double(params.lineWidth) * 0.5);
        // Both start as the same line along column 0, the direction of angle 0, until updateSweep
        // sets their ends.
        for (std::shared_ptr<LinesComponent> *line : { &m_radiusLineA, &m_radiusLineB }) {
            *line = LinesComponent::create(unit.get(), radius);
            (*line)->setMaterial(material());
            (*line)->setWidth(thin);
        }
        m_sectorSurface = Surface3D::attachTo(unit.get());
        // A material of its own: the handle's fades do not reach the sector.
        const auto sectorMaterial = cloneAs<ColorMaterialBase>(material());
        // Halves whatever alpha the handle's colour has, so 0.8 becomes 0.4.
        sectorMaterial->color.setAlphaF(sectorMaterial->color.alphaF() * 0.5);
        m_sectorSurface->setMaterial(sectorMaterial);
    });
    // The flag starts out false, so the axis and the sweep display stay hidden until
    // setDragging(true).
    m_axisNode->setVisible(m_dragging);
    m_sweepNode->setVisible(m_dragging);
}

void HandleRotation::setDragging(bool dragging)
{
    m_dragging = dragging;
    m_axisNode->setVisible(dragging);
    m_sweepNode->setVisible(dragging);
    requestRedraw();
}

std::optional<glm::vec3> HandleRotation::pointUnderCursor(const sMouseInfo &info)
{
    requireScene();
    const sDragSnapshot &press = dragSnapshot();
    const math::sRay ray
        = math::pickingRay(info.position(), info.viewportSize(), press.viewProjection);
    const glm::vec3 centre = math::transformPoint(glm::vec3(0.0f), press.handleWorld);
    // The plane faces the camera instead of lying in the ring, so a ring seen edge-on can still be
    // turned. Unlike the base class there is no fallback point: a miss is passed on as none.
    const glm::vec3 facing = -glm::normalize(scene()->camera()->direction());
    return math::intersectRayPlane(centre, facing, ray.origin, ray.direction);
}

// Without the reset, prepareFrame would show the sector of the previous drag until the pointer
// first moves.
void HandleRotation::onGrab() { m_sweepAngle = 0.0f; }

void HandleRotation::applyDrag(const std::shared_ptr<IGizmoController> &gizmo)
{
    const sDragSnapshot &press = dragSnapshot();
    const glm::vec3 axisColumn = m_params.transform[1];
    const glm::vec3 centre = math::transformPoint(glm::vec3(0.0f), press.handleWorld);
    const glm::vec3 axis = glm::normalize(math::transformDirection(axisColumn, press.handleWorld));
    // The sweep is measured afresh from the drag's start to its current point, not summed over
    // moves, so returning the pointer to the start brings the target back to its rotation at the
    // press.
    m_sweepAngle
        = math::ringSweepAngle(centre, axis, press.viewDirection, dragStart(), dragCurrent());
    // The gizmo is asked whether it ignores its parent's transform, which selects world axes for
    // the turn. A controller that is no 3D visual instance counts as not doing so.
    const auto node = std::dynamic_pointer_cast<IVisualInstance3D>(gizmo);
    const bool worldAxes = node && node->ignoresParentTransform();
    gizmo->rotate(
        math::ringTurn(math::rotationOf(press.targetWorld), axisColumn, m_sweepAngle, worldAxes));
}

void HandleRotation::prepareFrame(std::shared_ptr<sRenderingParams> params)
{
    const std::shared_ptr<IScene> owner = scene();
    const std::shared_ptr<ICamera3D> camera = owner ? owner->camera() : nullptr;
    // The arc depends on the camera's position, so without one the lines keep their last points.
    if (!camera)
        return;
    // During a drag the arc keeps its default ends, which stand for the whole circle.
    math::sArc arc;
    if (!m_dragging) {
        const glm::mat4 &world = worldTransform();
        const glm::vec3 scale = math::scaleOf(world);
        // The ring lies along columns 0 and 2, so the scale along its axis is left out: a scale of
        // (2, 5, 3) gives 3. Ring and sphere take the same factor and keep their proportion.
        const float factor = std::max(scale.x, scale.z);
        arc = math::ringFrontArc(math::translationOf(world), camera->position(),
            glm::normalize(math::transformDirection(m_params.transform[0], world)),
            glm::normalize(math::transformDirection(m_params.transform[2], world)),
            m_params.radius * factor, m_sphereRadius * factor);
    }
    updateRing(arc.start, arc.end);
    if (m_dragging && m_sweepAngle != 0.0f)
        updateSweep(params);
}

void HandleRotation::updateSweep(const std::shared_ptr<sRenderingParams> &params)
{
    const std::shared_ptr<IGizmo> owner = gizmo();
    const math::sArc sector = math::sweepSector(m_sweepAngle, owner && owner->isActive());
    const float r = m_params.radius;
    // Points are in the placement's space, where the ring's plane is y = 0: with radius 2, an
    // angle of a quarter turn ends the line at (0, 0, 2).
    m_radiusLineA->setPoints({ glm::vec3(0.0f),
        glm::vec3(r * std::cos(sector.start), 0.0f, r * std::sin(sector.start)) });
    m_radiusLineB->setPoints(
        { glm::vec3(0.0f), glm::vec3(r * std::cos(sector.end), 0.0f, r * std::sin(sector.end)) });
    m_sectorSurface->setMeshData(makeSectorMesh(glm::vec3(r, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, r),
        m_params.segments * 6, sector.start, sector.end));
    // Comes after setMeshData so that the mesh is made from this frame's sector, with the backend
    // that draws the frame.
    m_sectorSurface->ensureMesh(params->backend);
}

void HandleRotation::updateRing(float start, float end)
{
    // The check for empty points matters on the first call: the stored ends start as a full turn,
    // so a first request for the whole circle would otherwise look unchanged and draw nothing.
    if (!m_ringLines->points().empty() && sameAngle(start, m_arcStart) && sameAngle(end, m_arcEnd))
        return;
    m_arcStart = start;
    m_arcEnd = end;
    const float r = m_params.radius;
    std::vector<glm::vec3> points = UtilityDrawer::arcPoints(glm::vec3(0.0f),
        glm::vec3(r, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, r), m_params.segments * 6, start, end);
    // A strip does not close by itself, so the full circle repeats its first point. The exact
    // comparison holds for ends of 0 and kTwoPi; a shorter arc stays open.
    if (!points.empty() && end - start == kTwoPi)
        points.push_back(points.front());
    m_ringLines->setPoints(points);
}

} // namespace app::renderer
