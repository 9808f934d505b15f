#include "app/common/DielineThumbnail.h"

#include "fold/engine/DieDrawing.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>
#include <ostream>

namespace {

using DrawingPtr = std::shared_ptr<const quorvel::DieDrawing>;

// A straight segment in points, controls on the line.
quorvel::CubicSegment line(double x0, double y0, double x1, double y1)
{
    const quorvel::Point2 a(x0, y0);
    const quorvel::Point2 b(x1, y1);
    return { a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3.0), b };
}

quorvel::Fold fold(const quorvel::CubicSegment &segment)
{
    quorvel::Fold result;
    result.angle = 90.0;
    result.segments = { segment };
    return result;
}

std::shared_ptr<quorvel::DieDrawing> canvas(double width, double height)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = width;
    drawing->height = height;
    return drawing;
}

int grey(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    EXPECT_EQ(qRed(pixel), qGreen(pixel));
    EXPECT_EQ(qRed(pixel), qBlue(pixel));
    return qRed(pixel);
}

bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

constexpr int kCut = 30;
constexpr int kFold = 200;
constexpr int kWhite = 255;

TEST(BlankImageTest, opaqueWhiteRgb32)
{
    const QImage image = aux::blankImage(3, 2);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), 0xffffffffu) << x << "," << y;
    }
}

// Canvas-sized images take a buffer of their own; they are white to the last byte, and their
// pixels outlive the image they were made as.
TEST(BlankImageTest, canvasSizedImagesAreWhiteToo)
{
    QImage kept;
    {
        const QImage image = aux::blankImage(1641, 1003);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(1641, 1003));
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_TRUE(image == white);
        kept = image;
    }
    EXPECT_EQ(kept.pixel(1640, 1002), 0xffffffffu);
    QImage drawn = kept;
    drawn.setPixel(0, 0, 0xff000000u); // a copy of its own: the kept image stays white
    EXPECT_EQ(kept.pixel(0, 0), 0xffffffffu);
}

TEST(BlankImageTest, hugeSizesShrinkToTheLimitKeepingTheirShape)
{
    struct Case
    {
        int width, height;
        QSize expected;
    };
    const Case cases[] = {
        { aux::kMaxBlankSide, 10, QSize(aux::kMaxBlankSide, 10) },
        { 100000, 50000, QSize(aux::kMaxBlankSide, aux::kMaxBlankSide / 2) },
        { 3, 1000000, QSize(1, aux::kMaxBlankSide) },
    };
    for (const Case &c : cases) {
        const QImage image = aux::blankImage(c.width, c.height);
        EXPECT_EQ(image.size(), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), 0xffffffffu);
    }
}

// Lines lie on pixel centres (half-point coordinates at one pixel per point), so a covered
// pixel takes the pen colour exactly.
TEST(DielineThumbnailTest, cutsAreDarkAndFlippedUpright)
{
    auto drawing = canvas(100.0, 100.0);
    drawing->cuts = { { line(10.0, 24.5, 90.0, 24.5) } };
    const QImage image = aux::dielineThumbnail(drawing, QSize(100, 100), false);

    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(grey(image, 50, 75), kCut);
    EXPECT_EQ(grey(image, 50, 74), kWhite);
    EXPECT_EQ(grey(image, 50, 76), kWhite);
    EXPECT_EQ(grey(image, 50, 24), kWhite);
    EXPECT_EQ(grey(image, 5, 75), kWhite);
}

struct MirrorCase
{
    const char *what;
    bool mirrored;
    int drawnColumn;
    int emptyColumn;
};

void PrintTo(const MirrorCase &c, std::ostream *out) { *out << c.what; }

class DielineThumbnailMirrorTest : public ::testing::TestWithParam<MirrorCase>
{
};

TEST_P(DielineThumbnailMirrorTest, mirroredShowsTheBack)
{
    auto drawing = canvas(100.0, 100.0);
    drawing->cuts = { { line(10.5, 10.0, 10.5, 90.0) } };
    const QImage image = aux::dielineThumbnail(drawing, QSize(100, 100), GetParam().mirrored);
    EXPECT_EQ(grey(image, GetParam().drawnColumn, 50), kCut);
    EXPECT_EQ(grey(image, GetParam().emptyColumn, 50), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Sides, DielineThumbnailMirrorTest,
    ::testing::Values(MirrorCase { "front", false, 10, 89 }, MirrorCase { "back", true, 89, 10 }),
    qv::test::NameFromWhat {});

TEST(DielineThumbnailTest, canvasIsScaledToTheImage)
{
    auto drawing = canvas(200.0, 100.0);
    drawing->cuts = { { line(20.0, 49.0, 180.0, 49.0) } };
    const QImage image = aux::dielineThumbnail(drawing, QSize(100, 50), false);
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(grey(image, 50, 25), kCut);
    EXPECT_EQ(grey(image, 85, 25), kCut);
    EXPECT_EQ(grey(image, 5, 25), kWhite);
    EXPECT_EQ(grey(image, 95, 25), kWhite);
}

TEST(DielineThumbnailTest, foldsAreDashedLightAndDrawnOverCuts)
{
    auto drawing = canvas(100.0, 100.0);
    drawing->folds = { fold(line(10.0, 74.5, 90.0, 74.5)) };
    drawing->cuts = { { line(12.5, 60.0, 12.5, 90.0) } };
    const QImage image = aux::dielineThumbnail(drawing, QSize(100, 100), false);

    int light = 0;
    int gaps = 0;
    for (int x = 16; x < 85; ++x) {
        const int value = grey(image, x, 25);
        light += value == kFold;
        gaps += value == kWhite;
        EXPECT_TRUE(value == kFold || value > kFold) << "column " << x << ": " << value;
    }
    EXPECT_GT(light, 20);
    EXPECT_GT(gaps, 10);
    // The first dash covers the cut where they cross; the cut shows above and below.
    EXPECT_EQ(grey(image, 12, 25), kFold);
    EXPECT_EQ(grey(image, 12, 20), kCut);
    EXPECT_EQ(grey(image, 12, 30), kCut);
}

// Kept as greys, the drawing has the pixels of the RGB32 one, antialiased edges and dashes
// included, at a canvas size (its own buffer, rows padded to whole words) and a small one, on
// both sides.
TEST(DielineThumbnailTest, greyImageHasTheSamePixels)
{
    auto drawing = canvas(1000.0, 700.0);
    drawing->cuts = { { line(10.0, 10.0, 990.0, 690.0), line(990.0, 690.0, 13.3, 650.7) },
        { { quorvel::Point2(100.0, 100.0), quorvel::Point2(400.0, 20.0),
            quorvel::Point2(600.0, 680.0), quorvel::Point2(900.0, 100.0) } } };
    drawing->folds
        = { fold(line(500.3, 0.0, 480.7, 700.0)), fold(line(0.0, 333.3, 1000.0, 350.1)) };
    for (const QSize size : { QSize(2001, 1401), QSize(97, 67) }) {
        for (const bool mirrored : { false, true }) {
            const QImage colour = aux::dielineThumbnail(drawing, size, mirrored);
            const QImage grey
                = aux::dielineThumbnail(drawing, size, mirrored, QImage::Format_Grayscale8);
            ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
            ASSERT_EQ(grey.size(), size);
            int differing = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    differing += grey.pixel(x, y) == colour.pixel(x, y) ? 0 : 1;
            }
            EXPECT_EQ(differing, 0)
                << size.width() << " x " << size.height() << ", mirrored " << mirrored;
            EXPECT_FALSE(allWhite(grey));
        }
    }
}

struct SizeCase
{
    const char *what;
    double width;
    double height;
    QSize given;
    QSize expected;
};

void PrintTo(const SizeCase &c, std::ostream *out) { *out << c.what; }

class DielineThumbnailSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(DielineThumbnailSizeTest, sizeIsGivenOrTakenFromTheCanvas)
{
    auto drawing = canvas(GetParam().width, GetParam().height);
    drawing->cuts = { { line(0.0, 0.0, GetParam().width, GetParam().height) } };
    const QImage image = aux::dielineThumbnail(drawing, GetParam().given, false);
    EXPECT_EQ(image.size(), GetParam().expected);
    EXPECT_FALSE(allWhite(image));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DielineThumbnailSizeTest,
    ::testing::Values(SizeCase { "given size", 100.0, 100.0, QSize(64, 32), QSize(64, 32) },
        SizeCase { "canvas rounded", 100.4, 50.6, QSize(), QSize(100, 51) },
        SizeCase { "zero width means none given", 100.0, 100.0, QSize(0, 40), QSize(100, 100) },
        SizeCase { "negative height means none given", 30.0, 20.0, QSize(40, -1), QSize(30, 20) },
        SizeCase { "wide canvas scaled down", 5000.0, 1000.0, QSize(), QSize(2048, 409) },
        SizeCase { "tall canvas scaled down", 1000.0, 4096.0, QSize(), QSize(500, 2048) },
        SizeCase { "canvas at the limit kept", 2048.0, 10.0, QSize(), QSize(2048, 10) }),
    qv::test::NameFromWhat {});

// A drawing without a canvas has nothing to scale: the test main traps a division by zero.
struct EmptyCase
{
    const char *what;
    bool hasDrawing;
    double width;
    double height;
    QSize given;
    QSize expected;
};

void PrintTo(const EmptyCase &c, std::ostream *out) { *out << c.what; }

class DielineThumbnailEmptyTest : public ::testing::TestWithParam<EmptyCase>
{
};

TEST_P(DielineThumbnailEmptyTest, blankImage)
{
    const EmptyCase &c = GetParam();
    DrawingPtr drawing;
    if (c.hasDrawing) {
        auto filled = canvas(c.width, c.height);
        filled->cuts = { { line(0.0, 0.0, 50.0, 50.0) } };
        filled->folds = { fold(line(0.0, 50.0, 50.0, 0.0)) };
        drawing = filled;
    }
    for (const bool mirrored : { false, true }) {
        const QImage image = aux::dielineThumbnail(drawing, c.given, mirrored);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(allWhite(image));
    }
}

INSTANTIATE_TEST_SUITE_P(Canvases, DielineThumbnailEmptyTest,
    ::testing::Values(EmptyCase { "zero width", true, 0.0, 100.0, QSize(64, 64), QSize(64, 64) },
        EmptyCase { "zero height", true, 100.0, 0.0, QSize(64, 48), QSize(64, 48) },
        EmptyCase { "zero height at canvas size", true, 100.0, 0.0, QSize(), QSize(100, 1) },
        EmptyCase { "empty canvas at canvas size", true, 0.0, 0.0, QSize(), QSize(1, 1) },
        EmptyCase { "negative width", true, -10.0, 100.0, QSize(64, 64), QSize(64, 64) },
        EmptyCase { "tiny width", true, 1.0e-300, 100.0, QSize(64, 64), QSize(64, 64) },
        EmptyCase { "no drawing", false, 0.0, 0.0, QSize(10, 20), QSize(10, 20) }),
    qv::test::NameFromWhat {});

} // namespace
