/*
 * Builds a gizmo whose only content is a line component made from the box's edges; placement and
 * following the target are left entirely to the base class.
 */
#include "app/renderer/gizmos/GizmoBox.h"

#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/GeometryAux.h"
#include "app/renderer/scene/LinesComponent.h"

namespace app::renderer {

std::shared_ptr<GizmoBox> GizmoBox::create(
    const std::shared_ptr<IAABB> &box, const std::shared_ptr<IMaterial> &material, float width)
{
    auto gizmo = std::make_shared<GizmoBox>();
    const std::shared_ptr<LinesComponent> edges
        = LinesComponent::create(gizmo.get(), GeometryAux::makeBox(box));
    edges->setMaterial(material);
    edges->setWidth(width);
    return gizmo;
}

} // namespace app::renderer
