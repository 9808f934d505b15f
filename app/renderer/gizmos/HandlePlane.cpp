/*
 * Places a thin box in the gizmo and turns a drag on it into a new target position. Each move is
 * reckoned from the matrices kept at the press, so the position handed on is absolute, not a step
 * added to the last one.
 */
#include "app/renderer/gizmos/HandlePlane.h"

#include "app/renderer/gizmos/IGizmoController.h"
#include "app/renderer/math/handleDrag.h"
#include "app/renderer/scene/StandardShapes.h"

namespace app::renderer {

HandlePlane::sPlaneParams HandlePlane::sPlaneParamsWithTransform(
    const sPlaneParams &params, const glm::mat3 &transform, const QColor &color)
{
    sPlaneParams copy = params;
    copy.transform = transform;
    copy.color = color;
    return copy;
}

HandlePlane::HandlePlane(const std::shared_ptr<IRenderer> &renderer, const sPlaneParams &params)
    : HandlePlaneBase(renderer, params.color, params.transform[1])
    , m_params(params)
{
    const glm::mat3 &t = params.transform;
    // The offset counts along the placement's columns, so the matrix turns it first: with column 1
    // at (0, 0, 1), an offset of (0, 2, 0) puts the centre at (0, 0, 2).
    const glm::mat4 place(glm::vec4(t[0], 0.0f), glm::vec4(t[1], 0.0f), glm::vec4(t[2], 0.0f),
        glm::vec4(t * params.offset, 1.0f));
    addControlUnit(StandardBox::makeMesh(params.size), material(), place, nullptr);
}

void HandlePlane::applyDrag(const std::shared_ptr<IGizmoController> &gizmo)
{
    const sDragSnapshot &press = dragSnapshot();
    gizmo->setPosition(math::movedPosition(
        press.handleWorld, press.targetWorld, worldTransform(), dragStart(), dragCurrent()));
}

} // namespace app::renderer
