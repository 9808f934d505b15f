/*
 * Fills in the grid colours and line styles that a plainly constructed profile leaves unset, and
 * turns stored pixel sizes into sizes for the current device pixel ratio. Nothing is cached, so a
 * new ratio counts from the next call on.
 */
#include "app/renderer/preview/VisualProfile.h"

#include <cmath>

namespace app::renderer {

std::shared_ptr<VisualProfile> VisualProfile::makeDefault()
{
    auto profile = std::make_shared<VisualProfile>();
    profile->gridColors
        = { QColor::fromRgbF(1.0, 1.0, 1.0, 0.5), QColor::fromRgbF(1.0, 1.0, 1.0, 0.6),
              QColor::fromRgbF(1.0, 0.1, 0.0, 0.9), QColor::fromRgbF(0.0, 1.0, 0.0, 0.9) };
    profile->cutLineStyle = { QColor(10, 10, 10, 255), 3, 0.0f, 0.0f, 0, 0 };
    // Positive dash and gap make creases dashed in 3D, while the zeros of the cut style keep cuts
    // solid.
    profile->creaseLineStyle = { QColor(10, 10, 10, 255), 3, 0.5f, 0.5f, 8, 8 };
    return profile;
}

int VisualProfile::outlineWidth() const
{
    return isHighRatio() ? outlineWidthsHigh[0] : outlineWidthsLow[0];
}

int VisualProfile::borderWidth() const
{
    return isHighRatio() ? outlineWidthsHigh[1] : outlineWidthsLow[1];
}

std::array<float, 4> VisualProfile::gridLineWidths() const
{
    return isHighRatio() ? gridLineWidthsHigh : gridLineWidthsLow;
}

int VisualProfile::boxLineWidth() const
{
    // One pixel at a ratio of 1.5 gives 2; below a ratio of 0.5 it would give 0.
    return int(std::round(double(boxLineWidthPixels) * m_devicePixelRatio));
}

int VisualProfile::gizmoLineWidth() const
{
    return int(std::round(double(gizmoLineWidthPixels) * m_devicePixelRatio));
}

float VisualProfile::outlineSmoothing() const
{
    return float(double(outlineSmoothingPixels) * m_devicePixelRatio);
}

} // namespace app::renderer
