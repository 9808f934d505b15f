/*
 * Default behaviour for 3D nodes, built on their virtual placement, child and component
 * operations.
 */
#include "app/renderer/scene/IVisualInstance3D.h"

#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/IGizmo.h"

namespace app::renderer {

void IVisualInstance3D::editWorldTransform(const glm::mat4 &world) { setWorldTransform(world); }

void IVisualInstance3D::attachGizmo(const std::shared_ptr<IGizmo> &gizmo)
{
    addChild(gizmo);
    // Comes after addChild because the gizmo reads its new parent's transform.
    if (gizmo)
        gizmo->onAttached();
}

std::shared_ptr<ICollider> IVisualInstance3D::collider()
{
    // Set order is by address, not by insertion.
    for (const auto &component : components()) {
        if (auto found = std::dynamic_pointer_cast<ICollider>(component))
            return found;
    }
    return nullptr;
}

} // namespace app::renderer
