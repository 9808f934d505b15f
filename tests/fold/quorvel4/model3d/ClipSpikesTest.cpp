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

} // namespace
