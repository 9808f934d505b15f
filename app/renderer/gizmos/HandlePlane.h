#pragma once

#include "app/renderer/gizmos/HandlePlaneBase.h"

#include <glm/mat3x3.hpp>

namespace app::renderer {

// The square that moves the gizmo's target within one plane: a thin box, picked as drawn.
// Thread of the preview's mouse events and frames.
class HandlePlane : public HandlePlaneBase
{
public:
    struct sPlaneParams
    {
        // Columns 0 and 2 span the square, column 1 is its normal (unit columns).
        glm::mat3 transform { 1.0f };
        glm::vec3 size { 0.0f }; // edge lengths of the box along the three columns
        glm::vec3 offset { 0.0f }; // centre of the box along the three columns
        QColor color;
    };

    static sPlaneParams sPlaneParamsWithTransform(
        const sPlaneParams &params, const glm::mat3 &transform, const QColor &color);

    HandlePlane(const std::shared_ptr<IRenderer> &renderer, const sPlaneParams &params);

    // Moves the target by the pointer's displacement in the plane.
    void applyDrag(const std::shared_ptr<IGizmoController> &gizmo) override;

    const sPlaneParams &params() const { return m_params; }

private:
    sPlaneParams m_params;
};

} // namespace app::renderer
