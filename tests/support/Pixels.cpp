/*
 * Compares and measures pictures pixel by pixel. differingPixels and darkPixels judge by
 * colourDistance, which ignores alpha, while pixelExtent leaves the choice to the caller's
 * predicate. settledPicture runs differingPixels on successive grabs inside waitUntil, so grabs
 * and event processing take turns on the calling thread.
 */
#include "tests/support/Pixels.h"
#include "tests/support/Patience.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>

namespace qv::test {

int colourDistance(const QColor &a, const QColor &b)
{
    // For example, (10, 20, 30) and (12, 50, 25) differ by 2, 30 and 5, which gives 30.
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
        std::abs(a.blue() - b.blue()) });
}

::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance)
{
    if (colourDistance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

int differingPixels(const QImage &a, const QImage &b, int tolerance, const QRect &area)
{
    // Pictures of different sizes are compared only where they overlap; without an overlap the
    // loops do not run and the count is 0.
    QRect compared = a.rect() & b.rect();
    if (!area.isNull())
        compared &= area;
    int count = 0;
    for (int y = compared.top(); y <= compared.bottom(); ++y) {
        for (int x = compared.left(); x <= compared.right(); ++x)
            count += colourDistance(a.pixel(x, y), b.pixel(x, y)) > tolerance ? 1 : 0;
    }
    return count;
}

int darkPixels(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += colourDistance(picture.pixel(x, y), Qt::black) < 30 ? 1 : 0;
    }
    return count;
}

sPixelExtent pixelExtent(
    const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &takes)
{
    // In this format each pixel is one 32-bit QRgb, which lets the loop read a scan line as an
    // array of them.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRect searched = area & pixels.rect();
    sPixelExtent extent;
    for (int y = searched.top(); y <= searched.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = searched.left(); x <= searched.right(); ++x) {
            if (takes(row[x])) {
                ++extent.count;
                extent.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

QImage settledPicture(
    const std::function<QImage()> &grab, const QString &what, int capMs, int holdMs)
{
    QImage last = grab();
    QElapsedTimer sinceLast;
    sinceLast.start();
    const bool settled = waitUntil(
        [&] {
            // Returning false early lets waitUntil process events between grabs, so that the
            // picture can change.
            if (sinceLast.elapsed() < holdMs)
                return false;
            const QImage now = grab();
            sinceLast.restart();
            // differingPixels sees only the overlap, so a change of size has to be checked
            // separately.
            const bool same = now.size() == last.size() && differingPixels(last, now) == 0;
            last = now;
            return same;
        },
        capMs);
    EXPECT_TRUE(settled) << what.toStdString() << " did not settle: grabs " << holdMs
                         << " ms apart still differed after " << capMs << " ms";
    return last;
}

} // namespace qv::test
