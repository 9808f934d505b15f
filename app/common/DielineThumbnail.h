#pragma once

#include <QImage>
#include <QSize>

#include <memory>

namespace quorvel {
struct DieDrawing;
} // namespace quorvel

// The small preview images: a plain white one and the picture of a dieline. Stateless; any
// thread (QImage and QPainter on images need no GUI thread).
namespace aux {

// Longest side of a thumbnail made at the drawing's own size, in pixels.
constexpr int kMaxThumbnailSide = 2048;

// Longest side of a blank image. A blank picture only stands in for missing artwork; at one
// pixel per point a huge canvas would otherwise ask for gigabytes.
constexpr int kMaxBlankSide = 8192;

// Opaque white, in RGB32 or Grayscale8. A size beyond kMaxBlankSide is scaled down to it,
// keeping its shape.
QImage blankImage(int width, int height, QImage::Format format = QImage::Format_RGB32);

// Cuts as solid dark lines, then creases as dashed light lines, on white: greys only, so that
// an image kept as grey (Grayscale8, a quarter of the memory and no conversion before a grey
// PNG) has the same pixels as the RGB32 one. With no size given (a side of 0 or less) the image
// has the canvas size at one pixel per point, scaled down to kMaxThumbnailSide when larger, and
// at least one pixel each way. `mirrored` shows the back. A drawing without a canvas (no
// drawing, or a width or height of 0) gives a blank image.
QImage dielineThumbnail(const std::shared_ptr<const quorvel::DieDrawing> &drawing, QSize size,
    bool mirrored, QImage::Format format = QImage::Format_RGB32);

} // namespace aux
