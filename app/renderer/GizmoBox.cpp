/*
 * Builds a gizmo that outlines a box: lines made from `box` go into a LinesComponent created for
 * the new gizmo, which then gets the material and line width.
 */
#include "app/renderer/GizmoBox.h"

#include "app/renderer/GeometryAux.h"
#include "app/renderer/IMaterial.h"
#include "app/renderer/LinesComponent.h"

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
