#include "app/common/DielineThumbnail.h"

#include "app/common/LargePages.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/logger/logstream.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace aux {

namespace {

// Larger canvases are clamped before rounding so the pixel arithmetic cannot overflow.
constexpr double kMaxCanvasSide = 1.0e9; // points
// Smaller canvas sides count as none: the scale to pixels would overflow.
constexpr double kMinCanvasSide = 1.0e-9; // points

bool hasCanvas(const quorvel::DieDrawing *drawing)
{
    return drawing && std::isfinite(drawing->width) && std::isfinite(drawing->height)
        && drawing->width >= kMinCanvasSide && drawing->height >= kMinCanvasSide;
}

qint64 roundedSide(double points)
{
    if (!std::isfinite(points) || points <= 0.0)
        return 0;
    return static_cast<qint64>(std::min(points, kMaxCanvasSide) + 0.5);
}

QSize canvasPixels(const quorvel::DieDrawing *drawing)
{
    qint64 width = drawing ? roundedSide(drawing->width) : 0;
    qint64 height = drawing ? roundedSide(drawing->height) : 0;
    const qint64 longer = std::max(width, height);
    if (longer > kMaxThumbnailSide) {
        width = width * kMaxThumbnailSide / longer;
        height = height * kMaxThumbnailSide / longer;
    }
    return QSize(static_cast<int>(std::max<qint64>(width, 1)),
        static_cast<int>(std::max<qint64>(height, 1)));
}

QPen linePen(const QColor &colour, Qt::PenStyle style)
{
    return QPen(colour, 1.0, style, Qt::SquareCap, Qt::BevelJoin);
}

void strokePath(QPainter &painter, const QTransform &toPixels, const quorvel::Path &curve)
{
    for (const quorvel::CubicSegment &segment : curve) {
        QPainterPath path(QPointF(segment.start.x, segment.start.y));
        path.cubicTo(QPointF(segment.control1.x, segment.control1.y),
            QPointF(segment.control2.x, segment.control2.y), QPointF(segment.end.x, segment.end.y));
        // Mapped rather than drawn through a painter transform, so the pens stay one pixel.
        painter.drawPath(toPixels.map(path));
    }
}

// An uninitialised RGB32 or Grayscale8 image; a canvas-sized one in large pages, whose first
// touch is much cheaper on virtual machines.
QImage canvasImage(int width, int height, QImage::Format format)
{
    constexpr qint64 kLargeImage = qint64(2) << 20; // bytes
    const int pixelBytes = format == QImage::Format_Grayscale8 ? 1 : 4;
    // Rows of whole 32-bit words, as QImage lays them out itself.
    const qint64 bytesPerLine = (qint64(width) * pixelBytes + 3) / 4 * 4;
    const qint64 bytes = bytesPerLine * height;
    if (bytes < kLargeImage || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(width, height, format);
    void *block = allocateLargePages(std::size_t(bytes));
    if (!block)
        return QImage(width, height, format);
    QImage image(static_cast<uchar *>(block), width, height, int(bytesPerLine), format,
        freeLargePages, block);
    if (image.isNull()) { // the buffer was not taken
        freeLargePages(block);
        return QImage(width, height, format);
    }
    return image;
}

} // namespace

QImage blankImage(int width, int height, QImage::Format format)
{
    const int longer = std::max(width, height);
    if (longer > kMaxBlankSide) {
        const double scale = double(kMaxBlankSide) / longer;
        toolbox::logger::warningLine()
            << "A blank picture of " << width << " x " << height
            << " pixels is made smaller, to fit " << kMaxBlankSide << " pixels.";
        width = std::max(1, int(std::lround(width * scale)));
        height = std::max(1, int(std::lround(height * scale)));
    }
    QImage image = canvasImage(width, height, format);
    // Opaque white in RGB32 and in Grayscale8 is every byte 0xff: one memset, where
    // QImage::fill goes pixel by pixel and costs tens of milliseconds on a canvas-sized image.
    if (!image.isNull())
        std::memset(image.bits(), 0xff, std::size_t(image.sizeInBytes()));
    return image;
}

QImage dielineThumbnail(const std::shared_ptr<const quorvel::DieDrawing> &drawing, QSize size,
    bool mirrored, QImage::Format format)
{
    const quorvel::DieDrawing *source = drawing.get();
    if (size.width() <= 0 || size.height() <= 0)
        size = canvasPixels(source);

    QImage image = blankImage(size.width(), size.height(), format);
    if (image.isNull() || !hasCanvas(source))
        return image;

    const double scaleX = image.width() / source->width;
    const double scaleY = image.height() / source->height;
    // Drawing coordinates grow upwards, image rows downwards.
    const QTransform toPixels(mirrored ? -scaleX : scaleX, 0.0, 0.0, -scaleY,
        mirrored ? image.width() : 0.0, image.height());

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen(QColor(30, 30, 30), Qt::SolidLine));
    for (const quorvel::Path &cut : source->cuts)
        strokePath(painter, toPixels, cut);
    painter.setPen(linePen(QColor(200, 200, 200), Qt::DashLine));
    for (const quorvel::Fold &fold : source->folds)
        strokePath(painter, toPixels, fold.segments);
    return image;
}

} // namespace aux
