#pragma once

#include "app/renderer/gizmos/HandleAxisBase.h"

namespace app::renderer {

// The arrow that moves the gizmo's target along one axis: a shaft line from the handle's
// origin, picked through a thin cylinder around it, and a tip cone, picked through a fatter,
// blunt cone. Thread of the preview's mouse events and frames.
class HandleArrow : public HandleAxisBase
{
public:
    struct sArrowParams
    {
        float length = 0.0f; // of the shaft along the axis
        float lineWidth = 1.0f; // of the shaft line, pixels
        float thickness = 0.0f; // base radius of the tip; the shaft's pick radius is half
        float tipLength = 0.0f;
        int segments = 3; // of the shaft's pick cylinder; the tip cones have six times as many
        QColor color;
        // Column 0 the axis, columns 1 and 2 the directions across it (unit columns).
        glm::mat3 transform { 1.0f };

        sArrowParams withTransform(const glm::mat3 &placement, const QColor &colour) const;
    };

    HandleArrow(const std::shared_ptr<IRenderer> &renderer, const sArrowParams &params);

    // Moves the target by the pointer's displacement along the axis.
    void applyDrag(const std::shared_ptr<IGizmoController> &gizmo) override;

    const sArrowParams &params() const { return m_params; }

private:
    sArrowParams m_params;
};

} // namespace app::renderer
