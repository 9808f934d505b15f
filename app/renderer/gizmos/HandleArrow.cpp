/*
 * Builds the arrow from two clickable units, shaft and tip, and turns a drag into a new target
 * position. The constructor lays both out along +Y and rotates them onto the axis in column 0 of
 * the placement. That same placement goes into m_axes, which the base class uses to find the axis
 * point under the pointer.
 */
#include "app/renderer/gizmos/HandleArrow.h"

#include "app/renderer/gizmos/IGizmoController.h"
#include "app/renderer/math/handleDrag.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/StandardShapes.h"

#include <glm/gtc/matrix_transform.hpp>

namespace app::renderer {

namespace {

// The primitives are built along +Y: this turns +Y onto +X (and +Z onto +Y, +X onto +Z).
const glm::mat4 &yToX()
{
    // The inner matrix sends +X to +Y, +Y to +Z and +Z to +X; its inverse is the turn wanted.
    static const glm::mat4 turn = glm::inverse(
        glm::mat4(glm::vec4(0.0f, 1.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f),
            glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
    return turn;
}

glm::mat4 alongY(float distance)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, distance, 0.0f));
}

} // namespace

HandleArrow::sArrowParams HandleArrow::sArrowParams::withTransform(
    const glm::mat3 &placement, const QColor &colour) const
{
    sArrowParams copy = *this;
    copy.transform = placement;
    copy.color = colour;
    return copy;
}

HandleArrow::HandleArrow(const std::shared_ptr<IRenderer> &renderer, const sArrowParams &params)
    : HandleAxisBase(renderer, params.color)
    , m_params(params)
{
    m_axes = params.transform;
    const glm::mat4 base = glm::mat4(params.transform) * yToX();
    // The shaft runs from -half to half around its own origin, so moving it by half makes it start
    // at the handle's origin. With length 4 and tip length 1 the shaft covers 0 to 4, and the
    // tip's centre lands at 2 + 2.5 = 4.5, so the cone sits on the shaft's end.
    const float half = params.length / 2.0f;
    const glm::mat4 shaftPlace = base * alongY(half);
    createUnit<ControlUnit>(shaftPlace, [&](std::shared_ptr<ControlUnit> unit) {
        const auto shaft = LinesComponent::create(
            unit.get(), { glm::vec3(0.0f, -half, 0.0f), glm::vec3(0.0f, half, 0.0f) });
        shaft->setMaterial(material());
        shaft->setWidth(params.lineWidth);
        ColliderMesh::attachTo(unit.get(),
            StandardTruncatedCone::makeMesh(
                params.segments, params.length, params.thickness / 2.0f, params.thickness / 2.0f));
        setupControlUnit(unit);
    });
    addControlUnit(StandardTruncatedCone::makeMesh(
                       params.segments * 6, params.tipLength, params.thickness, 0.0f),
        material(), shaftPlace * alongY((params.length + params.tipLength) / 2.0f),
        StandardTruncatedCone::makeMesh(
            params.segments * 6, params.tipLength, 1.4f * params.thickness, 0.1f));
}

void HandleArrow::applyDrag(const std::shared_ptr<IGizmoController> &gizmo)
{
    // The matrices and start point come from the press, so each step works from the whole
    // displacement and not from the previous step's result.
    const sDragSnapshot &press = dragSnapshot();
    gizmo->setPosition(math::movedPosition(
        press.handleWorld, press.targetWorld, worldTransform(), dragStart(), dragCurrent()));
}

} // namespace app::renderer
