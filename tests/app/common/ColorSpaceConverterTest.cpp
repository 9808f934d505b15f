#include "app/common/ColorSpaceConverter.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;

// The sRGB transfer function as the standard defines it.
float srgbToLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

struct ChannelCase
{
    const char *what;
    float srgb;
    float linear;
};

void PrintTo(const ChannelCase &c, std::ostream *out) { *out << c.what; }

class ColorSpaceChannelTest : public ::testing::TestWithParam<ChannelCase>
{
};

// Each value goes through every channel position in turn, next to black and white, so that a
// swapped or mixed channel shows.
TEST_P(ColorSpaceChannelTest, convertsBothWaysInEveryChannel)
{
    const ChannelCase &c = GetParam();
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    for (int channel = 0; channel < 3; ++channel) {
        const auto place = [channel](float value) {
            return QVector3D(
                channel == 0 ? value : 0.f, channel == 1 ? value : 1.f, channel == 2 ? value : 0.f);
        };
        const QVector3D srgb = place(c.srgb);
        const QVector3D linear = place(c.linear);
        const QVector3D toLinear = converter.toLinear(srgb);
        const QVector3D toSrgb = converter.toSrgb(linear);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(toLinear[i], linear[i], kTolerance) << "channel " << channel << "/" << i;
            EXPECT_NEAR(toSrgb[i], srgb[i], kTolerance) << "channel " << channel << "/" << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KnownValues, ColorSpaceChannelTest,
    ::testing::Values(ChannelCase { "black", 0.f, 0.f }, ChannelCase { "white", 1.f, 1.f },
        ChannelCase { "srgbHalf", 0.5f, 0.214041f }, ChannelCase { "linearHalf", 0.735357f, 0.5f },
        ChannelCase { "endOfStraightSegment", 0.04045f, 0.0031308f },
        ChannelCase { "srgbQuarter", 0.25f, 0.0508761f },
        ChannelCase { "srgbThreeQuarters", 0.75f, 0.522522f }),
    qv::test::NameFromWhat());

TEST(ColorSpaceConverterTest, followsTheSrgbCurveOverTheWholeRange)
{
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    for (int level = 0; level <= 255; ++level) {
        const float srgb = float(level) / 255.f;
        const float linear = srgbToLinear(srgb);
        EXPECT_NEAR(converter.toLinear(QVector3D(srgb, srgb, srgb)).y(), linear, kTolerance)
            << level;
        EXPECT_NEAR(converter.toSrgb(QVector3D(linear, linear, linear)).y(), srgb, kTolerance)
            << level;
    }
}

TEST(ColorSpaceConverterTest, keepsAlphaOfRgbaValues)
{
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    for (const float alpha : { 0.f, 0.3f, 0.5f, 1.f }) {
        const QVector4D linear = converter.toLinear(QVector4D(0.5f, 0.25f, 1.f, alpha));
        EXPECT_EQ(linear.w(), alpha);
        EXPECT_NEAR(linear.x(), 0.214041f, kTolerance);
        EXPECT_NEAR(linear.y(), 0.0508761f, kTolerance);
        EXPECT_NEAR(linear.z(), 1.f, kTolerance);

        const QVector4D srgb = converter.toSrgb(QVector4D(0.5f, 0.f, 1.f, alpha));
        EXPECT_EQ(srgb.w(), alpha);
        EXPECT_NEAR(srgb.x(), 0.735357f, kTolerance);
        EXPECT_NEAR(srgb.y(), 0.f, kTolerance);
        EXPECT_NEAR(srgb.z(), 1.f, kTolerance);
    }
}

TEST(ColorSpaceConverterTest, convertsQColorsAndKeepsTheirAlpha)
{
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    const QColor srgb = QColor::fromRgbF(0.5, 0.75, 1.0, 0.25);
    const QColor linear = converter.colorToLinear(srgb);
    EXPECT_EQ(linear.spec(), QColor::Rgb);
    EXPECT_NEAR(linear.redF(), 0.214041, 1e-4);
    EXPECT_NEAR(linear.greenF(), 0.522522, 1e-4);
    EXPECT_NEAR(linear.blueF(), 1.0, 1e-4);
    EXPECT_EQ(linear.alpha(), srgb.alpha());
    EXPECT_EQ(linear.rgba64().alpha(), srgb.rgba64().alpha());

    const QColor back = converter.colorToSrgb(linear);
    EXPECT_EQ(back.spec(), QColor::Rgb);
    EXPECT_NEAR(back.redF(), 0.5, 1e-4);
    EXPECT_EQ(back.rgba64().alpha(), srgb.rgba64().alpha());
}

// Every 8-bit colour level survives the trip to linear and back.
TEST(ColorSpaceConverterTest, roundTripsEveryEightBitLevelOfQColor)
{
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    for (int level = 0; level <= 255; ++level) {
        const QColor colour(level, 255 - level, level / 2, 200);
        const QColor back = converter.colorToSrgb(converter.colorToLinear(colour));
        EXPECT_EQ(back.rgba(), colour.rgba()) << level;
    }
}

struct BytePixelCase
{
    unsigned char linear;
    unsigned char srgb;
};

TEST(ColorSpaceConverterTest, convertsExactlyTheGivenPixelsOfABufferAndKeepsAlpha)
{
    const std::array<BytePixelCase, 6> levels
        = { { { 0, 0 }, { 1, 13 }, { 32, 99 }, { 64, 137 }, { 128, 188 }, { 255, 255 } } };
    const std::array<unsigned char, 6> alphas = { 0, 1, 127, 128, 254, 255 };

    // A 2 x 3 image followed by one pixel that must stay as it is.
    std::vector<unsigned char> buffer;
    for (size_t i = 0; i < levels.size(); ++i)
        buffer.insert(buffer.end(),
            { levels[i].linear, levels[(i + 1) % 6].linear, levels[(i + 2) % 6].linear,
                alphas[i] });
    const std::array<unsigned char, 4> sentinel = { 64, 128, 32, 77 };
    buffer.insert(buffer.end(), sentinel.begin(), sentinel.end());

    ColorSpaceConverter::instance().imageToSrgb(buffer.data(), 2, 3);

    for (size_t i = 0; i < levels.size(); ++i) {
        const unsigned char *pixel = buffer.data() + i * 4;
        EXPECT_NEAR(pixel[0], levels[i].srgb, 1) << "pixel " << i;
        EXPECT_NEAR(pixel[1], levels[(i + 1) % 6].srgb, 1) << "pixel " << i;
        EXPECT_NEAR(pixel[2], levels[(i + 2) % 6].srgb, 1) << "pixel " << i;
        EXPECT_EQ(pixel[3], alphas[i]) << "pixel " << i;
    }
    for (size_t i = 0; i < sentinel.size(); ++i)
        EXPECT_EQ(buffer[24 + i], sentinel[i]);
}

TEST(ColorSpaceConverterTest, leavesBuffersWithoutPixelsAlone)
{
    std::array<unsigned char, 4> pixel = { 64, 64, 64, 64 };
    const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
    converter.imageToSrgb(pixel.data(), 0, 5);
    converter.imageToSrgb(pixel.data(), 5, 0);
    converter.imageToSrgb(pixel.data(), -1, -1);
    converter.imageToSrgb(nullptr, 1, 1);
    EXPECT_EQ(pixel, (std::array<unsigned char, 4> { 64, 64, 64, 64 }));
}

// Threads asking for the shared converter together get one instance, and its conversions run
// side by side.
TEST(ColorSpaceConverterTest, sharedInstanceServesThreadsAtTheSameTime)
{
    constexpr int kThreads = 8;
    std::vector<const ColorSpaceConverter *> seen(kThreads, nullptr);
    std::vector<float> worstError(kThreads, 0.f);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen, &worstError] {
            const ColorSpaceConverter &converter = ColorSpaceConverter::instance();
            seen[size_t(t)] = &converter;
            for (int i = 0; i < 2000; ++i) {
                const float srgb = float((i * 7 + t) % 256) / 255.f;
                const float linear = converter.toLinear(QVector3D(srgb, srgb, srgb)).x();
                worstError[size_t(t)]
                    = std::max(worstError[size_t(t)], std::fabs(linear - srgbToLinear(srgb)));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[size_t(t)], &ColorSpaceConverter::instance());
        EXPECT_LT(worstError[size_t(t)], kTolerance);
    }
}

} // namespace
