#pragma once

#include <QColor>

#include <array>
#include <cstdint>
#include <memory>

namespace app::renderer {

// The look of the preview that does not depend on quality: camera limits and pointer
// sensitivity, the ground grid, the selection outline, gizmo sizes, the cut and crease line
// styles, and the device pixel ratio that turns pixel sizes into device pixels. Made per
// pipeline, given the screen's ratio, then only read (also on the render thread).
class VisualProfile
{
public:
    // Parameters handed whole to the control gizmo.
    struct sControlGizmoParams
    {
        float a = 0.15f;
        float b = 0.1f;
        float angle = 0.5235988f; // radians
        std::int64_t duration = 95; // milliseconds
    };

    // How a set of dieline lines is drawn: in 3D dashes and gaps are world units (solid unless
    // both are positive); on exported pages they are pixels.
    struct sLineStyle
    {
        QColor color;
        std::int32_t width = 1; // pixels
        float dash = 0.0f;
        float gap = 0.0f;
        std::int32_t dashPixels = 0;
        std::int32_t gapPixels = 0;
    };

    virtual ~VisualProfile() = default;

    // A new profile with the defaults.
    static std::shared_ptr<VisualProfile> makeDefault();

    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio) { m_devicePixelRatio = ratio; }
    // The pairs and sets below a ratio of 2, or from 2 on.
    int outlineWidth() const;
    int borderWidth() const;
    std::array<float, 4> gridLineWidths() const;
    // The field times the ratio, rounded half away from zero.
    int boxLineWidth() const;
    int gizmoLineWidth() const;
    float outlineSmoothing() const;

    float cameraNearLimit = 1.0f;
    float cameraFarLimit = 100000.0f;
    float cameraZoomLimitFactor = 0.75f;
    std::int64_t cameraSmoothingTime = 62; // milliseconds
    float cameraAccelerationLimit = 4.0f;
    float cameraAccelerationPower = 2.5f;
    float horizontalSensitivity = 360.0f; // degrees of yaw per viewport width
    float verticalSensitivity = 360.0f; // degrees of pitch per viewport height
    float gridDrop = 0.5f;
    float gridDropDistance = 200.0f;
    std::array<float, 4> gridLineWidthsLow { 1.0f, 2.0f, 2.0f, 2.0f };
    std::array<float, 4> gridLineWidthsHigh { 1.0f, 2.0f, 3.0f, 3.0f };
    std::array<QColor, 4> gridColors;
    float gridSize = 200.0f;
    std::int32_t gridCells = 20;
    QColor selectionColor { 131, 172, 62, 255 };
    QColor borderColor { 0, 0, 0, 200 };
    std::array<std::int32_t, 2> outlineWidthsLow { 3, 1 }; // outline, border
    std::array<std::int32_t, 2> outlineWidthsHigh { 4, 2 };
    float outlineSmoothingPixels = 0.0f;
    double gizmoScreenFraction = 0.3;
    sControlGizmoParams controlGizmo;
    std::int32_t boxLineWidthPixels = 1;
    std::int32_t gizmoLineWidthPixels = 3;
    sLineStyle cutLineStyle;
    sLineStyle creaseLineStyle;

private:
    bool isHighRatio() const { return m_devicePixelRatio >= 2.0; }

    double m_devicePixelRatio = 1.0;
};

using VisualProfilePtr = std::shared_ptr<VisualProfile>;

} // namespace app::renderer
