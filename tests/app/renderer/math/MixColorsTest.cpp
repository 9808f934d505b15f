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

class MixColorsTest : public testing::TestWithParam<MixCase>
{
};

TEST_P(MixColorsTest, mixesEveryChannelWithClampedWeight)
{
    const QColor from(0, 0, 255, 0);
    const QColor to(255, 100, 0, 255);
    const QColor mixed = mixColors(from, to, GetParam().t);
    EXPECT_EQ(mixed.rgba(), GetParam().expected.rgba())
        << mixed.name(QColor::HexArgb).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Weights, MixColorsTest,
    testing::Values(MixCase { "start", 0.0f, QColor(0, 0, 255, 0) },
        MixCase { "end", 1.0f, QColor(255, 100, 0, 255) },
        MixCase { "beyond the end", 1.7f, QColor(255, 100, 0, 255) },
        MixCase { "before the start", -3.0f, QColor(0, 0, 255, 0) },
        MixCase { "middle", 0.5f, QColor::fromRgbF(0.5, 50.0 / 255.0, 0.5, 0.5) }),
    qv::test::NameFromWhat());

TEST(MixColors, growsSteadilyAndTakesOtherColourSpecs)
{
    const QColor from = QColor::fromHsvF(0.6, 0.5, 0.5);
    const QColor to(Qt::white);
    double previous = -1.0;
    for (int i = 0; i <= 100; ++i) {
        const double red = mixColors(from, to, float(i) / 100.0f).redF();
        EXPECT_GE(red, previous);
        previous = red;
    }
    EXPECT_EQ(mixColors(from, to, 1.0f).rgba(), to.rgba());
}

} // namespace
