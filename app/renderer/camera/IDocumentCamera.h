#pragma once

#include "app/renderer/camera/sOrbitState.h"

namespace app::renderer {

// The document's camera as the preview camera sees it: the one stored camera pose, which drags
// and the wheel change through the document's undoable setters (which also keep each value in
// its bounds). GUI thread, the document's.
class IDocumentCamera
{
public:
    virtual ~IDocumentCamera() = default;

    // Yaw and pitch in degrees, centre and distance in centimetres.
    virtual sOrbitState orbit() const = 0;
    // Vertical field of view, degrees.
    virtual float fieldOfView() const = 0;
    virtual void setYaw(double degrees) = 0;
    virtual void setPitch(double degrees) = 0;
    // x, then y, then z, in centimetres.
    virtual void setCenter(const glm::vec3 &center) = 0;
    virtual void setDistance(float centimetres) = 0;
};

} // namespace app::renderer
