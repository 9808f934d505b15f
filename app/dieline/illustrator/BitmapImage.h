#pragma once

#include <QColor>
#include <QImage>

namespace quorvelProtocol {
class Bitmap;
class Vec3i;
} // namespace quorvelProtocol

namespace app::dieline::illustrator {

// The pixels of a received bitmap copied into an image of its own. Rows are width x channels
// bytes each; 3 channels are 8-bit RGB, any other count 8-bit grey, one byte a pixel from the
// start of each row (the plug-in sends 1 channel for foil masks). A bitmap without pixels,
// or whose data holds fewer bytes than its size needs, gives a null image and a log line: the
// data is never read beyond its end. Any thread.
QImage imageFromBitmap(const quorvelProtocol::Bitmap &bitmap);

// The opaque colour of a foil tint (red x, green y, blue z); components above 255 are taken as
// 255. Any thread.
QColor colourFromTint(const quorvelProtocol::Vec3i &tint);

} // namespace app::dieline::illustrator
