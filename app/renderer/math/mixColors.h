#pragma once

#include <QColor>

namespace app::renderer::math {

// The colour `t` of the way from `from` to `to`, channel by channel (red, green, blue and alpha
// of their RGB form), with `t` clamped to 0 .. 1: `from` at 0, exactly `to` at 1.
QColor mixColors(const QColor &from, const QColor &to, float t);

} // namespace app::renderer::math
