#pragma once

#include "tools/vantrel_standin/Scene.h"

#include <QImage>

namespace vantrel_standin {

// The scene's triangles seen by its orbit camera (the preview's conventions: z up, yaw and pitch
// about the centre, vertical field of view), filled flat in one grey over the background:
// opaque white, or alpha 0 when the script asked for a transparent one.
QImage rasterise(const sScene &scene, int width, int height);

} // namespace vantrel_standin
