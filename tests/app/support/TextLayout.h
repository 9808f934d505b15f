#pragma once

#include <QRectF>
#include <QStringList>

class QQuickItem;

namespace qv::test {

// The texts shown under `root` that the user cannot read whole, one line each: a text elided
// ("…") or cut off by an item that clips it (a part that a scroll view can bring into view
// counts as shown) or by `window`, the window's area in scene coordinates; and a text that
// overlaps another text, an image it does not stand on, or a control that is not its own, also
// where a scroll view holding both has scrolled them out of view.
// Only visible items count; text fields are the user's and may scroll, and a text that clips
// itself means to (a table cell that shows its whole text as a tooltip).
QStringList textLayoutProblems(QQuickItem *root, const QRectF &window);

} // namespace qv::test
