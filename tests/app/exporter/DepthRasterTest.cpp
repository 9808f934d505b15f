#include "app/exporter/DepthRaster.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace {

using app::exporter::DepthRaster;
using Corners = std::array<DepthRaster::sCorner, 3>;

const QColor kBackground(10, 20, 30);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// A triangle over the whole 20 x 20 picture, its depth `left` at x = 0 and `right` at x = 40.
Corners across(float left, float right)
{
    const auto at = [&](double x, double y) {
        return DepthRaster::sCorner { QPointF(x, y), left + (right - left) * float(x / 40.0), {} };
    };
    return { at(0, -20), at(40, 10), at(0, 40) };
}

// The nearest surface shows whatever order the triangles come in, pixel by pixel: two
// surfaces that cross show each on its own side of where they cross, which no order of whole
// triangles can draw.
TEST(DepthRaster, eachPixelShowsTheNearestTriangleInEitherOrder)
{
    for (const bool redFirst : { true, false }) {
        SCOPED_TRACE(redFirst ? "red first" : "blue first");
        DepthRaster raster(QSize(40, 20), kBackground);
        // Red runs from near at the left to far at the right, blue at one depth between.
        const Corners red = across(1.0f, 3.0f);
        const Corners blue = across(2.0f, 2.0f);
        raster.fill(redFirst ? red : blue, nullptr, redFirst ? kRed : kBlue, 1.0f);
        raster.fill(redFirst ? blue : red, nullptr, redFirst ? kBlue : kRed, 1.0f);
        const QImage &image = raster.image();
        // Red is at depth 2 where 1 / depth is halfway between 1 and 1/3: at x = 30.
        EXPECT_EQ(image.pixel(5, 10), kRed) << "red is nearer left of x = 30";
        EXPECT_EQ(image.pixel(19, 10), kRed);
        EXPECT_EQ(image.pixel(35, 10), kBlue) << "blue is nearer right of x = 30";
    }
}

TEST(DepthRaster, textureFollowsThePerspectiveAndTheLightDarkens)
{
    // Two black texels, then two white ones.
    QImage texture(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        texture.setPixel(x, 0, x < 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    DepthRaster raster(QSize(40, 4), kBackground);
    // A strip from x = 0 (depth 1) to x = 40 (depth 3), its texture from u = 0 to u = 4 texels.
    const DepthRaster::sCorner a { QPointF(0, -4), 1.0f, QPointF(0, 0.5) };
    const DepthRaster::sCorner b { QPointF(40, -4), 3.0f, QPointF(4, 0.5) };
    const DepthRaster::sCorner c { QPointF(0, 8), 1.0f, QPointF(0, 0.5) };
    const DepthRaster::sCorner d { QPointF(40, 8), 3.0f, QPointF(4, 0.5) };
    raster.fill({ a, b, c }, &texture, kRed, 0.5f);
    raster.fill({ b, d, c }, &texture, kRed, 0.5f);
    // u = 4x / (120 - 2x) on the screen: the white half starts near x = 28, where a mapping
    // without perspective would start it at x = 17.
    int firstBright = -1;
    for (int x = 0; x < 40 && firstBright < 0; ++x) {
        if (x > 10 && qRed(raster.image().pixel(x, 2)) > 32)
            firstBright = x;
    }
    EXPECT_GE(firstBright, 26);
    EXPECT_LE(firstBright, 29);
    EXPECT_EQ(raster.image().pixel(20, 2), qRgb(0, 0, 0));
    EXPECT_EQ(raster.image().pixel(34, 2), qRgb(128, 128, 128)) << "white at half light";

    raster.fill({ DepthRaster::sCorner { QPointF(0, 0), 0.5f, {} },
                    DepthRaster::sCorner { QPointF(8, 0), 0.5f, {} },
                    DepthRaster::sCorner { QPointF(0, 8), 0.5f, {} } },
        nullptr, kRed, 0.5f);
    EXPECT_EQ(raster.image().pixel(1, 1), qRgb(128, 0, 0)) << "a plain colour at half light";
}

TEST(DepthRaster, aTriangleWithoutAreaOrOutsideThePictureLeavesTheBackground)
{
    DepthRaster raster(QSize(8, 8), kBackground);
    raster.fill({ DepthRaster::sCorner { QPointF(0, 0), 1.0f, {} },
                    DepthRaster::sCorner { QPointF(8, 8), 1.0f, {} },
                    DepthRaster::sCorner { QPointF(4, 4), 1.0f, {} } },
        nullptr, kRed, 1.0f);
    raster.fill({ DepthRaster::sCorner { QPointF(20, 0), 1.0f, {} },
                    DepthRaster::sCorner { QPointF(30, 0), 1.0f, {} },
                    DepthRaster::sCorner { QPointF(20, 10), 1.0f, {} } },
        nullptr, kRed, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(raster.image().pixel(x, y), kBackground.rgb()) << x << "," << y;
}

// A flat triangle of one depth at its corners, in pixels.
Corners flat(QPointF a, QPointF b, QPointF c, float depth)
{
    return { DepthRaster::sCorner { a, depth, {} }, DepthRaster::sCorner { b, depth, {} },
        DepthRaster::sCorner { c, depth, {} } };
}

// A colour of its own for each triangle of a case, none of them the background.
QRgb colourOf(size_t i)
{
    return qRgb(int(40 + i * 37 % 200), int(40 + i * 91 % 200), int(40 + i * 13 % 200));
}

// The coverage rule written the plain way, pixel by pixel over the whole picture: a pixel shows a
// triangle when its centre lies within the triangle's box and no corner's weight is below 0, and
// the triangle is nearer than what the pixel shows. Plain colours at full light.
QImage referenceFill(QSize size, const std::vector<Corners> &triangles)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    std::vector<float> shown(size_t(size.width() * size.height()), 0.0f);
    const auto edge = [](const QPointF &p, const QPointF &q, double x, double y) {
        return (q.x() - p.x()) * (y - p.y()) - (q.y() - p.y()) * (x - p.x());
    };
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Corners &t = triangles[i];
        const QPointF &a = t[0].pixel, &b = t[1].pixel, &c = t[2].pixel;
        const double area = edge(a, b, c.x(), c.y());
        if (!(std::abs(area) > 1e-12))
            continue;
        const double left = std::min({ a.x(), b.x(), c.x() });
        const double right = std::max({ a.x(), b.x(), c.x() });
        const double top = std::min({ a.y(), b.y(), c.y() });
        const double bottom = std::max({ a.y(), b.y(), c.y() });
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const double px = x + 0.5, py = y + 0.5;
                if (px < left || px > right || py < top || py > bottom)
                    continue;
                const double w0 = edge(b, c, px, py) / area;
                const double w1 = edge(c, a, px, py) / area;
                const double w2 = 1.0 - w0 - w1;
                if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0)
                    continue;
                const double near = w0 * (1.0f / t[0].depth) + w1 * (1.0f / t[1].depth)
                    + w2 * (1.0f / t[2].depth);
                float &nearest = shown[size_t(y * size.width() + x)];
                if (!(near > double(nearest)))
                    continue;
                nearest = float(near);
                image.setPixel(x, y, colourOf(i));
            }
        }
    }
    return image;
}

// Long thin triangles at random across and beyond the picture, as a dense outline's
// tessellation gives: each from a point, a length of 10 to 200 pixels in any direction, and a
// width of a thousandth of a pixel to two pixels at its far end.
std::vector<Corners> randomSlivers(int count)
{
    std::mt19937 random(82);
    std::uniform_real_distribution<double> along(-16.0, 80.0), turn(0.0, 6.283185307179586),
        length(10.0, 200.0), width(-3.0, 0.3), depth(1.0, 4.0);
    std::vector<Corners> slivers;
    for (int i = 0; i < count; ++i) {
        const QPointF from(along(random), along(random));
        const double angle = turn(random), reach = length(random),
                     across = std::pow(10.0, width(random));
        const QPointF to = from + reach * QPointF(std::cos(angle), std::sin(angle));
        const QPointF side = across * QPointF(-std::sin(angle), std::cos(angle));
        slivers.push_back(flat(from, to, to + side, float(depth(random))));
    }
    return slivers;
}

// A fan from the middle of the picture to a wavy ring partly outside it: long thin triangles
// that share their sides.
std::vector<Corners> fan(int count)
{
    std::vector<Corners> triangles;
    const QPointF middle(32.3, 24.1);
    const auto ring = [&](int i) {
        const double angle = 6.283185307179586 * i / count;
        const double radius = 40.0 + 3.0 * std::sin(angle * 17.0);
        return middle + radius * QPointF(std::cos(angle), std::sin(angle));
    };
    for (int i = 0; i < count; ++i)
        triangles.push_back(flat(middle, ring(i), ring(i + 1), 1.0f + float(i % 5) * 0.25f));
    return triangles;
}

struct sCoverageCase
{
    const char *name;
    std::vector<Corners> triangles;
};

void PrintTo(const sCoverageCase &coverageCase, std::ostream *out) { *out << coverageCase.name; }

class DepthRasterCoverageTest : public ::testing::TestWithParam<sCoverageCase>
{
};

// The raster visits only the pixels near each row's span, yet shows exactly what testing every
// pixel of the picture shows: the same pixels covered, ties on sides through pixel centres
// settled alike, the same nearest triangle.
TEST_P(DepthRasterCoverageTest, showsWhatTestingEveryPixelShows)
{
    const QSize size(64, 48);
    DepthRaster raster(size, kBackground);
    const std::vector<Corners> &triangles = GetParam().triangles;
    for (size_t i = 0; i < triangles.size(); ++i)
        raster.fill(triangles[i], nullptr, colourOf(i), 1.0f);
    const QImage expected = referenceFill(size, triangles);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (raster.image().pixel(x, y) == expected.pixel(x, y))
                continue;
            if (differing++ == 0)
                ADD_FAILURE() << "first differing pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Triangles, DepthRasterCoverageTest,
    ::testing::Values(sCoverageCase { "longThinAcross",
                          { flat({ -10, -5 }, { 70, 50 }, { 70.3, 50.2 }, 1.0f),
                              flat({ 66, -3 }, { -2, 47.5 }, { -2, 47.1 }, 2.0f) } },
        sCoverageCase { "nearlyLevelAndNearlyUpright",
            { flat({ -3, 10.2 }, { 67, 10.9 }, { 67, 10.95 }, 1.0f),
                flat({ 20.2, -4 }, { 20.9, 52 }, { 20.95, 52 }, 1.0f),
                flat({ 0, 30.5 }, { 64, 30.5 }, { 64, 30.50001 }, 1.0f) } },
        sCoverageCase { "smallerThanAPixel",
            { flat({ 3.6, 3.6 }, { 3.9, 3.6 }, { 3.6, 3.9 }, 1.0f),
                flat({ 10.4, 10.4 }, { 10.7, 10.45 }, { 10.45, 10.7 }, 1.0f),
                flat({ 20.5, 20.5 }, { 20.50001, 20.5 }, { 20.5, 20.50001 }, 1.0f) } },
        sCoverageCase { "edgeOnOrNearly",
            { flat({ 0, 0 }, { 60, 40 }, { 30, 20 }, 1.0f),
                flat({ 0, 0 }, { 60, 40 }, { 30, 20.000001 }, 1.0f),
                flat({ 0.5, 40.5 }, { 63.5, 0.5 }, { 32, 20.5 + 1e-7 }, 1.0f) } },
        sCoverageCase { "sidesThroughPixelCentres",
            { flat({ 0.5, 0.5 }, { 10.5, 0.5 }, { 0.5, 10.5 }, 1.0f),
                flat({ 10.5, 0.5 }, { 10.5, 10.5 }, { 0.5, 10.5 }, 1.0f),
                flat({ 20.5, 5.5 }, { 40.5, 25.5 }, { 20.5, 25.5 }, 2.0f),
                flat({ 20.5, 5.5 }, { 40.5, 5.5 }, { 40.5, 25.5 }, 2.0f) } },
        sCoverageCase { "eitherWinding",
            { flat({ 5, 5 }, { 50, 9 }, { 12, 40 }, 2.0f),
                flat({ 5, 5 }, { 12, 40 }, { 50, 9 }, 1.5f) } },
        sCoverageCase { "farOffThePicture",
            { flat({ -1e7, -1e7 }, { 1e7, -1e7 }, { 0, 1e7 }, 3.0f),
                flat({ 100, 0 }, { 120, 0 }, { 100, 20 }, 1.0f),
                flat({ -1e6, 20.3 }, { 1e6, 21.1 }, { 1e6, 21.2 }, 1.0f),
                flat({ 30, -5e5 }, { 30.6, 5e5 }, { 30.4, 5e5 }, 1.0f) } },
        sCoverageCase { "fanOfSharedSides", fan(200) },
        sCoverageCase { "randomSlivers", randomSlivers(600) }),
    [](const ::testing::TestParamInfo<sCoverageCase> &param) { return param.param.name; });

} // namespace
