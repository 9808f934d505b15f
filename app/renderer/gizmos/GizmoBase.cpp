/*
 * Places a gizmo in relation to its parent node, which serves as its target, and keeps its size on
 * screen constant. setActive() chooses the follow mode, applyParentMode() rebuilds the local
 * matrix for that mode, and updateParentTransform() combines it with the target's matrix.
 * prepare() then overwrites the scale in the resulting world matrix, using the size that extent()
 * measures once and keeps.
 */
#include "app/renderer/gizmos/GizmoBase.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gizmos/IGizmoController.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/IComponent.h"
#include "app/renderer/scene/IRenderable.h"
#include "app/renderer/scene/traversal.h"

#include <glm/matrix.hpp>

#include <algorithm>

namespace app::renderer {

std::shared_ptr<const IVisualInstance3D> GizmoBase::target() const
{
    return std::dynamic_pointer_cast<const IVisualInstance3D>(parent());
}

std::shared_ptr<IVisualInstance3D> GizmoBase::target()
{
    return std::dynamic_pointer_cast<IVisualInstance3D>(parent());
}

void GizmoBase::setActive(bool active)
{
    m_active = active;
    // The controller interface is not a base of this class, so the cast asks the complete object;
    // a gizmo that is no controller gets null and switches mode at once.
    if (const auto *controller = dynamic_cast<const IGizmoController *>(this);
        controller && controller->isEditing())
        return;
    setIgnoresParentTransform(!active);
}

void GizmoBase::applyParentMode()
{
    // Starting from identity is what discards any earlier local rotation and scale.
    glm::mat4 local(1.0f);
    if (ignoresParentTransform()) {
        if (const std::shared_ptr<IVisualInstance3D> holder = target())
            math::setTranslation(local, math::translationOf(holder->worldTransform()));
    }
    setLocalTransform(local);
}

void GizmoBase::updateParentTransform()
{
    // Without a target the parent frame is the identity, so an inactive gizmo goes to the world
    // origin.
    glm::mat4 parentWorld(1.0f);
    if (const auto holder = std::dynamic_pointer_cast<IVisualInstance3D>(parent()))
        parentWorld = holder->worldTransform();
    glm::mat4 local = localTransform();
    if (ignoresParentTransform()) {
        // The target's position goes into the local matrix, so place() gets an identity parent;
        // passing parentWorld as well would bring in the target's rotation and scale.
        math::setTranslation(local, math::translationOf(parentWorld));
        place(glm::mat4(1.0f), local);
        return;
    }
    place(parentWorld, local);
}

void GizmoBase::prepare(std::shared_ptr<sRenderingParams> params)
{
    if (!m_screenSize)
        return;
    const std::optional<glm::vec3> size = extent();
    if (!size)
        return;
    const glm::vec3 position = math::translationOf(worldTransform());
    const QSize pixels = params->target->size(0);
    const glm::vec2 pixel = math::pixelSizeAt(position, params->camera->viewMatrix(),
        params->camera->projectionMatrix(),
        glm::vec2(float(pixels.width()), float(pixels.height())), false);
    // With a pixel covering 0.02 world units and a screen size of 100, the wanted size is 2 units;
    // a largest extent of 4 then gives a factor of 0.5.
    const float wanted = std::max(pixel.x, pixel.y) * *m_screenSize;
    const float factor = wanted / std::max({ size->x, size->y, size->z });
    glm::mat4 world = worldTransform();
    math::setScale(world, glm::vec3(factor));
    setWorldTransform(world);
}

std::optional<glm::vec3> GizmoBase::extent()
{
    if (m_extent)
        return m_extent;
    scene::RenderSet renderables;
    for (const auto &component : components()) {
        if (auto renderable = std::dynamic_pointer_cast<IRenderable>(component))
            renderables.insert(std::move(renderable));
    }
    for (const auto &child : children())
        renderables.merge(scene::collectRenderables(child, nullptr));
    // Measuring relative to the gizmo's own frame takes its current world scale out of the result,
    // so the kept extent stays valid when prepare() changes that scale.
    const glm::mat4 toGizmo = glm::inverse(worldTransform());
    AABB bounds;
    for (const auto &renderable : renderables) {
        // The box is cloned because it is transformed in place below.
        const std::shared_ptr<IAABB> local = cloneAsAABB(renderable->localAABB());
        if (!local || local->isDegenerate())
            continue;
        // A renderable is either a node itself or a component placed by its owner; if neither
        // yields a node, its box is taken as being in world coordinates.
        const IVisualInstance3D *node = dynamic_cast<const IVisualInstance3D *>(renderable.get());
        if (!node) {
            if (const auto component = std::dynamic_pointer_cast<IComponent>(renderable))
                node = dynamic_cast<const IVisualInstance3D *>(component->owner());
        }
        local->transformed(toGizmo * (node ? node->worldTransform() : glm::mat4(1.0f)));
        bounds.extend(local);
    }
    // An empty result is not stored, so the next call measures again.
    if (bounds.isDegenerate())
        return std::nullopt;
    m_extent = bounds.size();
    return m_extent;
}

} // namespace app::renderer
