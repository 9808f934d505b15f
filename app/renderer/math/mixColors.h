#pragma once

#include <QColor>

namespace app::renderer::math {

// The colour `t` of the way from `from` (t = 0) to `to` (t = 1), channel by channel with alpha;
// t is clamped to [0, 1]. Any thread.
QColor mixColors(const QColor &from, const QColor &to, float t);

} // namespace app::renderer::math
