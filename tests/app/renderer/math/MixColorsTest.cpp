// The colour mix of the selection outliners: clamped weight, exact ends, steady growth.
#include "app/renderer/math/mixColors.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using app::renderer::math::mixColors;

namespace {

struct MixCase
{
    const char *what;
    float t;
    QColor expected;
};

void PrintTo(const MixCase &c, std::ostream *out) { *out << c.what; }

class MixColorsTest : public testing::TestWithParam<MixCase>
{
};

// From opaque black to half-transparent yellow, so every channel moves (red and green up, blue
// stays, alpha down).
const QColor kFrom = QColor::fromRgbF(0.0, 0.0, 0.0, 1.0);
const QColor kTo = QColor::fromRgbF(1.0, 1.0, 0.0, 0.5);

} // namespace

TEST_P(MixColorsTest, movesEveryChannelAlongTheLine)
{
    const MixCase &c = GetParam();
    const QColor mixed = mixColors(kFrom, kTo, c.t);
    EXPECT_TRUE(mixed.isValid());
    // QColor keeps its channels as 16-bit integers, so the floats read back are rounded; 1e-4
    // leaves room for a few steps of 1 / 65535.
    EXPECT_NEAR(mixed.redF(), c.expected.redF(), 1e-4);
    EXPECT_NEAR(mixed.greenF(), c.expected.greenF(), 1e-4);
    EXPECT_NEAR(mixed.blueF(), c.expected.blueF(), 1e-4);
    EXPECT_NEAR(mixed.alphaF(), c.expected.alphaF(), 1e-4);
}

// At a third of the way alpha has dropped by a third of 0.5, from 1 to 5/6. Weights outside 0 to 1
// must give the end colours rather than extrapolate.
INSTANTIATE_TEST_SUITE_P(Weights, MixColorsTest,
    testing::Values(MixCase { "start", 0.0f, kFrom }, MixCase { "end", 1.0f, kTo },
        MixCase { "a third", 1.0f / 3.0f, QColor::fromRgbF(1 / 3.0, 1 / 3.0, 0.0, 5 / 6.0) },
        MixCase { "beyond the end", 1.7f, kTo }, MixCase { "before the start", -3.0f, kFrom }),
    qv::test::NameFromWhat());

TEST(MixColors, endsExactlyOnTheSecondColourInAnySpec)
{
    const QColor hsv = QColor::fromHsvF(0.3, 0.7, 0.9, 0.8);
    const QColor rgb = QColor(17, 200, 33, 90);
    // QColor equality also compares the colour spec, so the HSV start must not leave its spec on
    // the result.
    EXPECT_EQ(mixColors(hsv, rgb, 1.0f), rgb);
    EXPECT_EQ(mixColors(hsv, rgb, 0.0f).rgba64(), hsv.toRgb().rgba64());
    EXPECT_EQ(mixColors(hsv, rgb, 0.0f).spec(), QColor::Rgb);
    const double rise = hsv.toRgb().greenF() - rgb.greenF();
    // The loop below expects green to rise from the RGB colour to the HSV one, here from about
    // 0.78 to 0.9. Changing the colours so that it falls would make that check meaningless.
    ASSERT_GT(rise, 0.0);
    for (int step = 0; step < 10; ++step) {
        const QColor a = mixColors(rgb, hsv, step / 10.0f);
        const QColor b = mixColors(rgb, hsv, (step + 1) / 10.0f);
        EXPECT_LE(a.greenF(), b.greenF()) << "monotonic in t, step " << step;
    }
}
