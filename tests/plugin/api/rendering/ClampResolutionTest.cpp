// Built twice: against the form of the builds for hosts 27 and later in plugin_tests, and
// against the form of the builds for hosts 24 and older in plugin_host16_tests, which defines
// QV_TEST_HOST16_FORMS.
#include "plugin/api/rendering/Rasterizer.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/support/TestHelpers.h"

namespace {

struct sClampCase
{
    const char *what;
    std::uint32_t dpi;
    std::uint32_t maxSize;
    AIRealRect rect;
    double scale; // the document's
    double resolution;
    std::int32_t width;
    std::int32_t height;
};

void PrintTo(const sClampCase &c, std::ostream *out) { *out << c.what; }

class ClampResolutionTest : public qv::test::PluginHostFixture,
                            public ::testing::WithParamInterface<sClampCase>
{
};

TEST_P(ClampResolutionTest, fitsThePageIntoTheLargestSize)
{
    const sClampCase &c = GetParam();
    document->content.scale = c.scale;
    const auto plan = api::rendering::clampResolution(c.rect, c.dpi, c.maxSize);
    EXPECT_DOUBLE_EQ(plan.resolution, c.resolution);
    EXPECT_EQ(plan.width, c.width);
    EXPECT_EQ(plan.height, c.height);
}

#ifndef QV_TEST_HOST16_FORMS

// The estimate is taken on the pixel grid, the reduced resolution is whole, and the rectangle
// is snapped to the grid of the final resolution.
INSTANTIATE_TEST_SUITE_P(Host27AndLater, ClampResolutionTest,
    ::testing::Values(sClampCase { "fits", 72, 8192, { 0, 500, 1000, 0 }, 1, 72, 1000, 500 },
        // wpx = 8334 > 8192: the resolution becomes 300 x 8192 / 8334, rounded down.
        sClampCase { "too wide", 300, 8192, { 0, 100, 2000, 0 }, 1, 294, 8167, 409 },
        sClampCase { "too high", 300, 8192, { 0, 3000, 100, 0 }, 1, 196, 273, 8167 },
        sClampCase { "scaled document", 72, 8192, { 0, 50, 100, 0 }, 10, 720, 1000, 500 },
        sClampCase { "unreadable scale", 72, 8192, { 0, 50, 100, 0 }, -1, 72, 100, 50 },
        sClampCase { "off the grid", 72, 8192, { 0.25, 50, 99.5, 0.75 }, 1, 72, 100, 50 }),
    qv::test::NameFromWhat());

#else

// Sizes truncated, the long edge set to the largest size and the other scaled with it; the
// resolution follows unrounded, and no document scale.
INSTANTIATE_TEST_SUITE_P(Host24AndOlder, ClampResolutionTest,
    ::testing::Values(sClampCase { "fits", 72, 8192, { 0, 500, 1000, 0 }, 1, 72, 1000, 500 },
        sClampCase {
            "too wide", 300, 8192, { 0, 100, 2000, 0 }, 1, 300.0 * 8192 / 8333, 8192, 409 },
        sClampCase {
            "too high", 300, 8192, { 0, 3000, 100, 0 }, 1, 300.0 * 8192 / 12500, 273, 8192 },
        sClampCase { "scaled document", 72, 8192, { 0, 50, 100, 0 }, 10, 72, 100, 50 },
        sClampCase { "off the grid", 72, 8192, { 0.25, 50, 99.5, 0.75 }, 1, 72, 99, 49 }),
    qv::test::NameFromWhat());

#endif

} // namespace
