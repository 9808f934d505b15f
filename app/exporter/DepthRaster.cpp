#include "app/exporter/DepthRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::exporter {

namespace {

// Twice the signed area of the triangle a, b, p: positive when p lies left of a to b.
double edge(const QPointF &a, const QPointF &b, double px, double py)
{
    return (b.x() - a.x()) * (py - a.y()) - (b.y() - a.y()) * (px - a.x());
}

int wrapped(int i, int size)
{
    const int r = i % size;
    return r < 0 ? r + size : r;
}

// The texture at (x, y) texels, blended from its four nearest pixels; the texture repeats.
QRgb sample(const QImage &texture, double x, double y)
{
    const double fx = x - 0.5, fy = y - 0.5;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const double ax = fx - x0, ay = fy - y0;
    const int w = texture.width(), h = texture.height();
    // Far outside the texture the coordinates are not reliable integers: the last texel is
    // as good as any.
    const int ix = int(std::clamp(x0, -1e6, 1e6)), iy = int(std::clamp(y0, -1e6, 1e6));
    const int xs[2] = { wrapped(ix, w), wrapped(ix + 1, w) };
    const auto *rows0 = reinterpret_cast<const QRgb *>(texture.constScanLine(wrapped(iy, h)));
    const auto *rows1 = reinterpret_cast<const QRgb *>(texture.constScanLine(wrapped(iy + 1, h)));
    const QRgb p00 = rows0[xs[0]], p10 = rows0[xs[1]], p01 = rows1[xs[0]], p11 = rows1[xs[1]];
    const auto blend = [&](int (*channel)(QRgb)) {
        const double top = channel(p00) * (1.0 - ax) + channel(p10) * ax;
        const double bottom = channel(p01) * (1.0 - ax) + channel(p11) * ax;
        return int(std::lround(top * (1.0 - ay) + bottom * ay));
    };
    return qRgb(blend(qRed), blend(qGreen), blend(qBlue));
}

// Where a triangle's sides run, to tell the least and the most x the triangle reaches within a
// band of heights: the sides' ends inside the band and the points where they cross its
// borders.
class SideRuns
{
public:
    explicit SideRuns(const std::array<QPointF, 3> &corners)
    {
        for (size_t k = 0; k < 3; ++k) {
            QPointF high = corners[k], low = corners[(k + 1) % 3];
            if (high.y() > low.y())
                std::swap(high, low);
            const double rise = low.y() - high.y();
            const double slope = rise > 0.0 ? (low.x() - high.x()) / rise : 0.0;
            m_sides[k]
                = { high.y(), low.y(), high.x(), low.x(), std::isfinite(slope) ? slope : 0.0 };
        }
    }

    // `left` is more than `right` when the triangle misses the band from `top` to `bottom`.
    void reach(double top, double bottom, double &left, double &right) const
    {
        left = std::numeric_limits<double>::infinity();
        right = -left;
        for (const sSide &side : m_sides) {
            if (side.top > bottom || side.bottom < top)
                continue;
            double from = side.topX, to = side.bottomX;
            if (side.slope != 0.0) {
                from = side.topX + (std::max(top, side.top) - side.top) * side.slope;
                to = side.topX + (std::min(bottom, side.bottom) - side.top) * side.slope;
            }
            left = std::min({ left, from, to });
            right = std::max({ right, from, to });
        }
    }

private:
    struct sSide
    {
        double top, bottom; // its ends' heights, top <= bottom
        double topX, bottomX;
        double slope; // x along it per unit of height; 0 where that is no finite number
    };
    std::array<sSide, 3> m_sides;
};

QRgb lit(QRgb colour, float light)
{
    const auto scaled = [light](int channel) { return int(std::lround(channel * light)); };
    return qRgb(scaled(qRed(colour)), scaled(qGreen(colour)), scaled(qBlue(colour)));
}

} // namespace

DepthRaster::DepthRaster(QSize size, const QColor &background)
    : m_image(size, QImage::Format_RGB32)
    , m_nearness(size_t(std::max(0, size.width() * size.height())), 0.0f)
{
    m_image.fill(background);
}

void DepthRaster::fill(
    const std::array<sCorner, 3> &corners, const QImage *texture, QRgb colour, float light)
{
    const QPointF &a = corners[0].pixel, &b = corners[1].pixel, &c = corners[2].pixel;
    const double area = edge(a, b, c.x(), c.y());
    if (!(std::abs(area) > 1e-12))
        return;
    const double left = std::min({ a.x(), b.x(), c.x() });
    const double right = std::max({ a.x(), b.x(), c.x() });
    const double top = std::min({ a.y(), b.y(), c.y() });
    const double bottom = std::max({ a.y(), b.y(), c.y() });
    // Pixels whose centres may lie inside, within the picture; clamped before they are counted
    // in whole pixels, as corners may lie far outside.
    const auto firstPixel = [](double from, int last) {
        return int(std::clamp(std::ceil(from - 0.5), 0.0, double(last) + 1.0));
    };
    const auto lastPixel = [](double to, int last) {
        return int(std::clamp(std::floor(to - 0.5), -1.0, double(last)));
    };
    const int lastColumn = m_image.width() - 1, lastRow = m_image.height() - 1;
    const int x0 = firstPixel(left, lastColumn), x1 = lastPixel(right, lastColumn);
    const int y0 = firstPixel(top, lastRow), y1 = lastPixel(bottom, lastRow);
    if (x0 > x1 || y0 > y1)
        return;

    const bool textured = texture && !texture->isNull();
    const QRgb plain = lit(colour, light);
    float nearness[3];
    for (int k = 0; k < 3; ++k)
        nearness[k] = 1.0f / corners[size_t(k)].depth;
    const SideRuns sides({ a, b, c });
    for (int y = y0; y <= y1; ++y) {
        // Only the pixels the triangle reaches within the pixel's whole row, and one more on
        // each side, are tested: a long thin triangle costs its own pixels, not its bounding
        // box's. The test itself decides which of them it covers.
        double reachLeft = 0.0, reachRight = 0.0;
        sides.reach(y, y + 1.0, reachLeft, reachRight);
        if (reachLeft > reachRight)
            continue;
        const int from = std::max(x0, firstPixel(reachLeft, lastColumn) - 1);
        const int to = std::min(x1, lastPixel(reachRight, lastColumn) + 1);
        const double py = y + 0.5;
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        float *depthLine = m_nearness.data() + size_t(y) * size_t(m_image.width());
        for (int x = from; x <= to; ++x) {
            const double px = x + 0.5;
            // Each corner's weight: the share of the area facing it.
            const double w0 = edge(b, c, px, py) / area;
            const double w1 = edge(c, a, px, py) / area;
            const double w2 = 1.0 - w0 - w1;
            if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0)
                continue;
            // 1 / depth is linear across the screen, depth itself is not.
            const double near = w0 * nearness[0] + w1 * nearness[1] + w2 * nearness[2];
            if (!(near > double(depthLine[x])))
                continue;
            depthLine[x] = float(near);
            if (!textured) {
                line[x] = plain;
                continue;
            }
            const double p0 = w0 * nearness[0] / near, p1 = w1 * nearness[1] / near,
                         p2 = w2 * nearness[2] / near;
            const double u
                = p0 * corners[0].texel.x() + p1 * corners[1].texel.x() + p2 * corners[2].texel.x();
            const double v
                = p0 * corners[0].texel.y() + p1 * corners[1].texel.y() + p2 * corners[2].texel.y();
            line[x] = lit(sample(*texture, u, v), light);
        }
    }
}

} // namespace app::exporter
