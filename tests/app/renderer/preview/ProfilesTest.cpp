// The quality presets, the visual profile with its pixel sizes by device pixel ratio, and the
// environment's starting switches.
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/VisualProfile.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace app::renderer;

namespace {

// Pins the default values the preview renderer starts from. Each preset row is checked through
// both its factory and its index, which must lead to the same shared object holding the row's
// numbers. A visual profile is made anew per call instead, so a test may change its own: the ratio
// cases set a device pixel ratio on one and compare the line widths derived from it. The last test
// reads the switches of an environment fresh from its constructor. A default changed on purpose
// has to be changed here as well.
struct PresetCase
{
    const char *name;
    int index;
    std::shared_ptr<RendererProfile> (*factory)();
    int kind;
    int samples;
    std::int64_t period;
    // Compared only for the modern kind, so no check reads the 0.0 in the "Low" row.
    double ssaoScale;
    int outline;
    double maskScale;
};

// GoogleTest finds this by its name and argument type, and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const PresetCase &c, std::ostream *out) { *out << c.name; }

class PresetTest : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P(PresetTest, holdsItsValuesAndIsSharedByEveryCall)
{
    const PresetCase &c = GetParam();
    const auto preset = c.factory();
    ASSERT_TRUE(preset);
    // Shared pointers compare by address, so an equal copy would fail here. A write through one
    // holder is therefore seen by the others.
    EXPECT_EQ(c.factory(), preset);
    EXPECT_EQ(RendererProfile::profilePreset(c.index), preset);
    EXPECT_EQ(preset->rendererKind, c.kind);
    EXPECT_EQ(preset->msaaSamples, c.samples);
    EXPECT_DOUBLE_EQ(preset->renderScale, 1.0);
    EXPECT_EQ(preset->updatePeriod, c.period);
    EXPECT_EQ(preset->outline, c.outline);
    EXPECT_DOUBLE_EQ(preset->maskScale, c.maskScale);
    EXPECT_TRUE(preset->supported);
    if (c.kind == RendererProfile::Modern) {
        EXPECT_EQ(preset->ssaoKernelSize, 16);
        EXPECT_EQ(preset->ssaoNoiseSize, 4);
        EXPECT_FLOAT_EQ(preset->ssaoRadiusMin, 1.0f);
        EXPECT_FLOAT_EQ(preset->ssaoRadiusMax, 10.0f);
        EXPECT_FLOAT_EQ(preset->ssaoBias, 0.025f);
        EXPECT_DOUBLE_EQ(preset->ssaoScale, c.ssaoScale);
        EXPECT_EQ(preset->ssaoBlurRadius, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest,
    ::testing::Values(
        PresetCase { "High", 0, &RendererProfile::profileFidelity, 1, 4, 16, 1.0, 1, 1.0 },
        PresetCase { "Medium", 1, &RendererProfile::profileBalanced, 1, 0, 16, 0.65, 1, 0.75 },
        PresetCase { "Low", 2, &RendererProfile::profileFallback, 0, 0, 22, 0.0, 0, 0.5 }),
    [](const ::testing::TestParamInfo<PresetCase> &param) { return param.param.name; });

TEST(RendererProfileTest, anUnknownIndexHasNoPreset)
{
    // The presets sit at 0, 1 and 2, so -1 and 3 are the nearest indices outside them. The exact
    // error text is part of the check.
    for (int index : { -1, 3 }) {
        EXPECT_EQ(qv::test::errorOf([&] { RendererProfile::profilePreset(index); }),
            "PreviewManager: unknown renderer profile type.")
            << index;
    }
}

TEST(VisualProfileTest, startsWithTheDefaults)
{
    const auto profile = VisualProfile::makeDefault();
    EXPECT_NE(VisualProfile::makeDefault(), profile) << "a new profile per call";
    EXPECT_FLOAT_EQ(profile->cameraNearLimit, 1.0f);
    EXPECT_FLOAT_EQ(profile->cameraFarLimit, 100000.0f);
    EXPECT_FLOAT_EQ(profile->cameraZoomLimitFactor, 0.75f);
    EXPECT_EQ(profile->cameraSmoothingTime, 62);
    EXPECT_FLOAT_EQ(profile->cameraAccelerationLimit, 4.0f);
    EXPECT_FLOAT_EQ(profile->cameraAccelerationPower, 2.5f);
    EXPECT_FLOAT_EQ(profile->horizontalSensitivity, 360.0f);
    EXPECT_FLOAT_EQ(profile->verticalSensitivity, 360.0f);
    EXPECT_FLOAT_EQ(profile->gridDrop, 0.5f);
    EXPECT_FLOAT_EQ(profile->gridDropDistance, 200.0f);
    EXPECT_FLOAT_EQ(profile->gridSize, 200.0f);
    EXPECT_EQ(profile->gridCells, 20);
    EXPECT_EQ(profile->gridColors[0], QColor::fromRgbF(1, 1, 1, 0.5));
    EXPECT_EQ(profile->gridColors[1], QColor::fromRgbF(1, 1, 1, 0.6));
    EXPECT_EQ(profile->gridColors[2], QColor::fromRgbF(1, 0.1, 0, 0.9));
    EXPECT_EQ(profile->gridColors[3], QColor::fromRgbF(0, 1, 0, 0.9));
    EXPECT_EQ(profile->selectionColor, QColor(0x83, 0xAC, 0x3E));
    EXPECT_EQ(profile->borderColor, QColor(0, 0, 0, 200));
    EXPECT_FLOAT_EQ(profile->outlineSmoothing(), 0.0f);
    EXPECT_DOUBLE_EQ(profile->gizmoScreenFraction, 0.3);
    EXPECT_FLOAT_EQ(profile->controlGizmo.a, 0.15f);
    EXPECT_FLOAT_EQ(profile->controlGizmo.b, 0.1f);
    EXPECT_FLOAT_EQ(profile->controlGizmo.angle, 0.5235988f);
    EXPECT_EQ(profile->controlGizmo.duration, 95);
    EXPECT_DOUBLE_EQ(profile->devicePixelRatio(), 1.0);
}

// The dieline line styles: cuts solid, creases in half-centimetre dashes (8-pixel dashes on
// exported pages), both near-black and 3 pixels wide.
TEST(VisualProfileTest, dielineLineStyles)
{
    const auto profile = VisualProfile::makeDefault();
    struct
    {
        // A reference into the profile made above, which has to outlive this array.
        const VisualProfile::sLineStyle &style;
        float dash;
        int dashPixels;
    } const styles[]
        = { { profile->cutLineStyle, 0.0f, 0 }, { profile->creaseLineStyle, 0.5f, 8 } };
    for (const auto &expected : styles) {
        EXPECT_EQ(expected.style.color, QColor(10, 10, 10, 255));
        EXPECT_EQ(expected.style.width, 3);
        EXPECT_FLOAT_EQ(expected.style.dash, expected.dash);
        // One expected number serves dash and gap: 0 and 0 for the solid cuts, 0.5 and 0.5 for the
        // creases.
        EXPECT_FLOAT_EQ(expected.style.gap, expected.dash);
        EXPECT_EQ(expected.style.dashPixels, expected.dashPixels);
        EXPECT_EQ(expected.style.gapPixels, expected.dashPixels);
    }
}

struct RatioCase
{
    double ratio;
    int outline;
    int border;
    std::array<float, 4> grid;
    int box;
    int gizmo;
};

void PrintTo(const RatioCase &c, std::ostream *out) { *out << "ratio " << c.ratio; }

class VisualProfileRatioTest : public ::testing::TestWithParam<RatioCase>
{
};

TEST_P(VisualProfileRatioTest, pixelSizesFollowTheDevicePixelRatio)
{
    const RatioCase &c = GetParam();
    const auto profile = VisualProfile::makeDefault();
    // The default smoothing is 0, which stays 0 at whatever ratio. Two pixels make the scaling
    // visible: 2 * 1.5 = 3 at ratio 1.5.
    profile->outlineSmoothingPixels = 2.0f;
    profile->setDevicePixelRatio(c.ratio);
    EXPECT_EQ(profile->outlineWidth(), c.outline);
    EXPECT_EQ(profile->borderWidth(), c.border);
    EXPECT_EQ(profile->gridLineWidths(), c.grid);
    EXPECT_EQ(profile->boxLineWidth(), c.box);
    EXPECT_EQ(profile->gizmoLineWidth(), c.gizmo);
    EXPECT_FLOAT_EQ(profile->outlineSmoothing(), float(2.0 * c.ratio));
}

// Widths are whole pixels and do not grow in step. At 1.5 the box goes from 1 to 2 and the gizmo
// from 3 to 5, while outline, border and grid keep their sizes from ratio 1. At 2 the outline
// reaches 4, not 6, and the first two grid widths are still 1 and 2.
INSTANTIATE_TEST_SUITE_P(Ratios, VisualProfileRatioTest,
    ::testing::Values(RatioCase { 1.0, 3, 1, { 1, 2, 2, 2 }, 1, 3 },
        RatioCase { 1.5, 3, 1, { 1, 2, 2, 2 }, 2, 5 },
        RatioCase { 2.0, 4, 2, { 1, 2, 3, 3 }, 2, 6 }),
    qv::test::NameFromIndexAnd<&RatioCase::ratio>());

TEST(QuorvelEnvironmentTest, startsInteractiveOpaqueWithGridWithoutLinesOrTexture)
{
    QuorvelEnvironment environment;
    EXPECT_FALSE(environment.isOffscreen());
    EXPECT_FALSE(environment.isTransparentBackground());
    EXPECT_TRUE(environment.drawGrid());
    EXPECT_FALSE(environment.showDieline3D());
    EXPECT_FALSE(environment.texture());
}

} // namespace
