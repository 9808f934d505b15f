#include "fold/quorvel4/model3d/clipSpikes.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A 40 x 10 pt panel with one spike `height` pt tall (a notch for less than 0) and `width` pt wide
// at its base standing on its top side, counter-clockwise, the tip the fifth point; with a point
// `beside` pt below the middle of the spike's base (none for 0), between the spike and the panel's
// top left corner.
std::vector<glm::vec2> panelWithASpike(float width, float height, float beside)
{
    std::vector<glm::vec2> contour { { -15, -10 }, { 25, -10 }, { 25, 0 }, { 5 + width / 2, 0 },
        { 5, height }, { 5 - width / 2, 0 } };
    if (beside != 0.0f)
        contour.push_back({ 5, -beside });
    contour.push_back({ -15, 0 });
    return contour;
}

struct SpikeCase
{
    std::string what;
    std::vector<glm::vec2> contour;
    bool cut;
};

void PrintTo(const SpikeCase &c, std::ostream *out) { *out << c.what; }

class ClipSpikesTest : public ::testing::TestWithParam<SpikeCase>
{
};

// A tip is cut where its neighbours stand within a quarter of its shorter side of each other and
// nothing comes within kOnSide of its triangle; the core keeps the other points in order, each
// with the number it had.
TEST_P(ClipSpikesTest, cutsATipOnlyWhereItsTriangleIsThinAndClear)
{
    const SpikeCase &c = GetParam();
    const dielines::ClippedSpikes clipped = dielines::clipSpikes({ c.contour });

    ASSERT_EQ(clipped.core.size(), 1u);
    std::vector<glm::vec2> kept;
    std::vector<std::uint32_t> sources;
    for (std::uint32_t i = 0; i < c.contour.size(); ++i) {
        if (!c.cut || i != 4) {
            kept.push_back(c.contour[i]);
            sources.push_back(i);
        }
    }
    EXPECT_EQ(clipped.core[0], kept);
    EXPECT_EQ(clipped.sources, sources);
    const std::vector<std::uint32_t> tip { 3, 4, 5 };
    EXPECT_EQ(clipped.triangles, c.cut ? tip : std::vector<std::uint32_t>());
}

// Its inside on the right: a notch cut into it turns left, as a tip would.
std::vector<glm::vec2> reversed(std::vector<glm::vec2> contour)
{
    std::reverse(contour.begin(), contour.end());
    return contour;
}

// Width over the shorter side: 0.4 / 100 for the plain spike; 0.2499 and 0.2501 about the limit.
const float kUnderTheLimit = 2 * 100 * 0.2499f / std::sqrt(4 - 0.2499f * 0.2499f);
const float kOverTheLimit = 2 * 100 * 0.2501f / std::sqrt(4 - 0.2501f * 0.2501f);
constexpr float kNear = float(dielines::kOnSide) * 0.9f;
constexpr float kClear = float(dielines::kOnSide) * 1.1f;

INSTANTIATE_TEST_SUITE_P(Spikes, ClipSpikesTest,
    ::testing::Values(
        SpikeCase { "a spike 0.4 pt wide and 100 pt tall", panelWithASpike(0.4f, 100, 0), true },
        SpikeCase { "just narrower than the limit", panelWithASpike(kUnderTheLimit, 100, 0), true },
        SpikeCase { "just wider than the limit", panelWithASpike(kOverTheLimit, 100, 0), false },
        SpikeCase {
            "a point within kOnSide of its base", panelWithASpike(0.4f, 100, kNear), false },
        SpikeCase {
            "a point just beyond kOnSide of its base", panelWithASpike(0.4f, 100, kClear), true },
        SpikeCase { "a notch of that width and 9 pt deep in a panel wound clockwise",
            reversed(panelWithASpike(0.4f, -9, 0)), false },
        SpikeCase { "a triangle alone", { { 5.2f, 0 }, { 5, 100 }, { 4.8f, 0 } }, false }),
    [](const auto &row) {
        std::string name;
        for (const char c : row.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A 40 x 10 pt panel with one tooth `height` pt tall standing on its top side, counter-clockwise:
// from `base` pt wide where it stands to `top` pt wide at its end, which is `ends` points (2 for
// a flat end, more for a rounded one bulging by half its width), the point before the tooth
// the fourth point. With a point `beside` pt below the middle of the tooth's base (none for 0).
std::vector<glm::vec2> panelWithATooth(float base, float top, float height, int ends, float beside)
{
    std::vector<glm::vec2> contour { { -15, -10 }, { 25, -10 }, { 25, 0 }, { 5 + base / 2, 0 } };
    const double pi = std::acos(-1.0);
    for (int i = 0; i < ends; ++i) {
        const double along = double(i) / (ends - 1);
        const double bulge = ends > 2 ? top / 2 * std::sin(pi * along) : 0.0;
        contour.push_back({ float(5 + top / 2 - top * along), float(height + bulge) });
    }
    contour.push_back({ 5 - base / 2, 0 });
    if (beside != 0.0f)
        contour.push_back({ 5, -beside });
    contour.push_back({ -15, 0 });
    return contour;
}

// Twice the area of the triangle of three of the points, counter-clockwise.
double cross(
    const std::vector<glm::vec2> &points, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const glm::dvec2 pa(points[a]), u = glm::dvec2(points[b]) - pa, v = glm::dvec2(points[c]) - pa;
    return u.x * v.y - u.y * v.x;
}

struct ToothCase
{
    std::string what;
    std::vector<glm::vec2> contour;
    int ends;
    bool cut;
};

void PrintTo(const ToothCase &c, std::ostream *out) { *out << c.what; }

class ClipTeethTest : public ::testing::TestWithParam<ToothCase>
{
};

// A tip of up to 16 points is cut where its neighbours stand within a quarter of the shorter
// side of each other, the tooth holds no more than a strip that narrow along its reach, and
// nothing comes within kOnSide of the triangles that zip it up from its base: the triangle on
// its base from one of its points, the rest beyond it, all wound as the contour and covering the
// tooth once. The core keeps the other points in order, each with the number it had.
TEST_P(ClipTeethTest, cutsATipOfSeveralPointsOnlyWhereTheToothIsThinAndClear)
{
    const ToothCase &c = GetParam();
    const dielines::ClippedSpikes clipped = dielines::clipSpikes({ c.contour });

    ASSERT_EQ(clipped.core.size(), 1u);
    const auto ends = std::uint32_t(c.ends);
    const auto onTip = [&](std::uint32_t i) { return i >= 4 && i < 4 + ends; };
    std::vector<glm::vec2> kept;
    std::vector<std::uint32_t> sources;
    for (std::uint32_t i = 0; i < c.contour.size(); ++i) {
        if (!c.cut || !onTip(i)) {
            kept.push_back(c.contour[i]);
            sources.push_back(i);
        }
    }
    EXPECT_EQ(clipped.core[0], kept);
    EXPECT_EQ(clipped.sources, sources);
    if (!c.cut) {
        EXPECT_TRUE(clipped.triangles.empty());
        EXPECT_TRUE(clipped.beyondBases.empty());
        return;
    }
    ASSERT_EQ(clipped.triangles.size(), 3u);
    EXPECT_EQ(clipped.triangles[0], 3u);
    EXPECT_TRUE(onTip(clipped.triangles[1]));
    EXPECT_EQ(clipped.triangles[2], 4 + ends);
    ASSERT_EQ(clipped.beyondBases.size(), 3 * (ends - 1));
    std::vector<std::uint32_t> all = clipped.triangles;
    all.insert(all.end(), clipped.beyondBases.begin(), clipped.beyondBases.end());
    double area = 0.0;
    for (std::size_t i = 0; i < all.size(); i += 3) {
        const double twice = cross(c.contour, all[i], all[i + 1], all[i + 2]);
        EXPECT_GT(twice, 0.0);
        area += twice / 2;
    }
    double tooth = 0.0;
    for (std::uint32_t i = 4; i < 4 + ends; ++i)
        tooth += cross(c.contour, 3, i, i + 1) / 2;
    EXPECT_NEAR(area, tooth, 1e-6 * tooth);
}

INSTANTIATE_TEST_SUITE_P(Teeth, ClipTeethTest,
    ::testing::Values(ToothCase { "a flat tooth 0.4 pt wide and 100 pt tall",
                          panelWithATooth(0.4f, 0.4f, 100, 2, 0), 2, true },
        ToothCase {
            "a tooth flaring from 0.4 to 4 pt", panelWithATooth(0.4f, 4, 100, 2, 0), 2, true },
        ToothCase { "a tooth 3 pt wide with a rounded end of 16 points",
            panelWithATooth(3, 3, 100, 16, 0), 16, true },
        ToothCase { "a rounded end of 17 points", panelWithATooth(3, 3, 100, 17, 0), 17, false },
        // Its far side bends in past the line from the point before the tooth to its end.
        ToothCase { "a tooth whose far side bends in by three quarters of its width",
            [] {
                std::vector<glm::vec2> contour = panelWithATooth(0.4f, 0.4f, 100, 3, 0);
                contour[4] = { 5.2f, 100 };
                contour[5] = { 4.8f, 100 };
                contour[6] = { 5.1f, 50 };
                return contour;
            }(),
            3, true },
        ToothCase {
            "a flat tooth wider than the limit", panelWithATooth(26, 26, 100, 2, 0), 2, false },
        // Its neighbours stand as close as a spike's, but it is a fan, not a spike.
        ToothCase { "a stretch flaring from 0.4 to 80 pt over 100 pt",
            panelWithATooth(0.4f, 80, 100, 2, 0), 2, false },
        ToothCase { "a point within kOnSide of its base",
            panelWithATooth(0.4f, 0.4f, 100, 2, kNear), 2, false },
        ToothCase { "a point just beyond kOnSide of its base",
            panelWithATooth(0.4f, 0.4f, 100, 2, kClear), 2, true },
        ToothCase { "a notch that width and 9 pt deep in a panel wound clockwise",
            reversed(panelWithATooth(0.4f, 0.4f, -9, 2, 0)), 2, false }),
    [](const auto &row) {
        std::string name;
        for (const char c : row.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A hole inside a tooth by its end, beyond the triangle on the tooth's base: cutting the tooth
// off would cover the hole.
TEST(ClipSpikesTest, leavesAToothWithAHoleInsideItWhole)
{
    const std::vector<glm::vec2> contour = panelWithATooth(3, 3, 100, 2, 0);
    const std::vector<glm::vec2> hole { { 6, 99 }, { 6.4f, 99 }, { 6.2f, 98.5f } };
    const dielines::ClippedSpikes clipped = dielines::clipSpikes({ contour, hole });

    ASSERT_EQ(clipped.core.size(), 2u);
    EXPECT_EQ(clipped.core[0], contour);
    EXPECT_EQ(clipped.core[1], hole);
    EXPECT_TRUE(clipped.triangles.empty());
    EXPECT_TRUE(clipped.beyondBases.empty());
}

} // namespace
