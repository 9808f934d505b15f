#include "app/exporter/DepthRaster.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>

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

} // namespace
