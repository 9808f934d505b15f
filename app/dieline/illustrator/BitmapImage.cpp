/*
 * Converts a received bitmap and a received tint into Qt's image and colour types. The bitmap's
 * stated size is looked at first, then the length of its data, then the allocation; each refusal
 * logs a warning and returns a null image.
 */
#include "app/dieline/illustrator/BitmapImage.h"

#include "protocol/messages.pb.h"
#include "toolbox/logger/logstream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace app::dieline::illustrator {

QImage imageFromBitmap(const quorvelProtocol::Bitmap &bitmap)
{
    const std::uint64_t width = bitmap.width();
    const std::uint64_t height = bitmap.height();
    const std::uint64_t channels = bitmap.channels();
    const bool rgb = channels == 3;
    // 64-bit products of 32-bit factors cannot overflow.
    const std::uint64_t rowBytes = width * channels;
    const std::uint64_t needed = rowBytes * height;
    const std::string &data = bitmap.data();
    const std::uint64_t imageLimit = std::numeric_limits<int>::max();
    // QImage takes int sizes, so a side above 2147483647 is refused before the casts below could
    // change it.
    if (width == 0 || height == 0 || channels == 0 || width > imageLimit || height > imageLimit) {
        toolbox::logger::warningLine()
            << "Illustrator bitmap of " << width << " x " << height << " pixels with " << channels
            << " channels has no pixels; skipped";
        return QImage();
    }
    if (data.size() < needed) {
        toolbox::logger::warningLine()
            << "Illustrator bitmap of " << width << " x " << height << " pixels with " << channels
            << " channels holds " << data.size() << " bytes instead of " << needed << "; skipped";
        return QImage();
    }

    QImage image(int(width), int(height), rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    // QImage reports a failed allocation by being null, not by throwing; scanLine() would then
    // give memcpy a null target.
    if (image.isNull()) {
        toolbox::logger::warningLine() << "No memory for an Illustrator bitmap of " << width
                                       << " x " << height << " pixels; skipped";
        return QImage();
    }
    const char *source = data.data();
    // An RGB row 5 pixels wide takes 15 bytes in the message but 16 in the image, so one copy of
    // the whole block would skew the picture.
    for (std::uint64_t y = 0; y < height; ++y, source += rowBytes) {
        // Rows are packed; the image's own rows are padded to 4 bytes.
        std::memcpy(image.scanLine(int(y)), source, rgb ? rowBytes : width);
    }
    return image;
}

QColor colourFromTint(const quorvelProtocol::Vec3i &tint)
{
    // The minimum is taken while the value is still unsigned: 300 gives 255, and a huge value
    // cannot turn negative in the cast.
    const auto component
        = [](std::uint32_t value) { return int(std::min<std::uint32_t>(value, 255)); };
    return QColor(component(tint.x()), component(tint.y()), component(tint.z()), 255);
}

} // namespace app::dieline::illustrator
