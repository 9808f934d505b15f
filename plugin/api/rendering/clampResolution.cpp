// Depends on the host: alone in its file so that tests build it for each form.
#include "plugin/api/rendering/clampResolution.h"
#include "plugin/api/documentScale.h"
#include "plugin/host/Suites.h"

#include <cmath>

namespace api::rendering {

#if QV_PLUGIN_HOST_MAJOR >= 27

// The largest whole resolution whose pixel estimate fits into maxSize on both axes, on the
// host's pixel grid.
sRenderPlan clampResolution(const AIRealRect &rect, double dpi, double maxSize)
{
    double resolution = documentScale() * dpi;
    double k = resolution / 72;
    const auto wpx
        = std::int32_t(std::ceil(rect.right * k)) - std::int32_t(std::floor(rect.left * k));
    if (wpx > maxSize) {
        resolution = std::floor(resolution * maxSize / wpx);
        k = resolution / 72;
    }
    const auto hpx
        = std::int32_t(std::ceil(rect.top * k)) - std::int32_t(std::floor(rect.bottom * k));
    if (hpx > maxSize)
        resolution = std::floor(resolution * maxSize / hpx);

    sRenderPlan plan;
    plan.resolution = resolution;
    plan.rect = rect;
    // Its result is not looked at: an unsnapped rectangle renders as well.
    sAIRasterize->SnapRasterRectToPixelGrid(&plan.rect, resolution);
    plan.width = std::int32_t(std::round((plan.rect.right - plan.rect.left) * resolution / 72));
    plan.height = std::int32_t(std::round((plan.rect.top - plan.rect.bottom) * resolution / 72));
    return plan;
}

#else

// Sizes truncated, then each edge above maxSize scaled down to it with the resolution; the
// rectangle as it is.
sRenderPlan clampResolution(const AIRealRect &rect, double dpi, double maxSize)
{
    const auto maxEdge = std::int32_t(maxSize);
    double resolution = documentScale() * dpi;
    auto width = std::int32_t((rect.right - rect.left) * resolution / 72);
    auto height = std::int32_t((rect.top - rect.bottom) * resolution / 72);
    if (width > maxEdge) {
        const double f = double(maxEdge) / width;
        height = std::int32_t(height * f + 0.5);
        width = maxEdge;
        resolution *= f;
    }
    if (height > maxEdge) {
        const double f = double(maxEdge) / height;
        width = std::int32_t(width * f + 0.5);
        height = maxEdge;
        resolution *= f;
    }
    sRenderPlan plan;
    plan.resolution = resolution;
    plan.rect = rect;
    plan.width = width;
    plan.height = height;
    return plan;
}

#endif

} // namespace api::rendering
