#pragma once

#include <QRect>

namespace aux {

// Where to put a window restored from a saved frame: the frame itself when it shows at least
// 2501 square pixels on some screen, else the same size centred on the primary screen (the
// screens may have changed since it was saved). GUI thread.
QRect centerWindowRect(const QRect &rect);

} // namespace aux
