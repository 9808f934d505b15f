#include "app/renderer/math/mixColors.h"

#include <algorithm>

namespace app::renderer::math {

QColor mixColors(const QColor &from, const QColor &to, float t)
{
    const double k = std::clamp(double(t), 0.0, 1.0);
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // a + (b - a)·k would miss b at k = 1 by rounding; this form meets both ends exactly.
    const auto mix = [k](double x, double y) { return x * (1.0 - k) + y * k; };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
        mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

} // namespace app::renderer::math
