#include "app/renderer/math/mixColors.h"

#include <algorithm>

namespace app::renderer::math {

QColor mixColors(const QColor &from, const QColor &to, float t)
{
    const double s = double(std::clamp(t, 0.0f, 1.0f));
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // (1 - s)·a + s·b rather than a + s·(b - a): the same line, and exactly b at s = 1.
    // Rounding may overshoot 1 by an ulp, which QColor would refuse.
    const auto mix
        = [s](double x, double y) { return std::clamp((1.0 - s) * x + s * y, 0.0, 1.0); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
        mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

} // namespace app::renderer::math
