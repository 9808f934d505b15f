// Selection outlines over a grey picture, checked pixel by pixel against the colours worked out
// here from each outliner's passes: mask, dilation, subtract and mixer, blur, blending.
#include "app/renderer/core/binder.h"
#include "app/renderer/post/OutlinerBlurred.h"
#include "app/renderer/post/OutlinerHard.h"
#include "app/renderer/post/OutlinerSoft.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPipeline.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

using namespace app::renderer;

namespace {

// Each test paints a grey picture, draws one square into an outliner's mask, blends the outline
// back and reads the pixels. makeFrame() must come first, for it sets the size, the square and the
// frame parameters that outlined() and the expectations share. outlined() then runs setup, render
// and drawOutline in that order, and expectPicture() compares the result with a colour computed on
// the CPU for every pixel. Where the mask is scaled down, the tests look at buffer sizes, uniforms
// and the extent of the ring instead of exact colours. The rest covers an empty selection, a mask
// too small to exist, a null target and the software tier.
const QColor kGrey(128, 128, 128);
// No test sets this colour on an outliner, so it has to equal the one the hard and blurred
// outliners use by themselves.
const QColor kHardAndBlurredColor(0x83, 0xAC, 0x3E);

// 8-bit value of a channel in 0 .. 1, as the GPU stores it.
int to8Bit(float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Same curve as the GLSL function, so the expected values bend as the shader's do. The edges must
// differ, or the division is by 0; softOutlineAt() skips the call when there is nothing to smooth.
float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// `color` with the given alpha blended over the grey picture, as the mixers' blend function
// [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha] does it.
QColor overGrey(const glm::vec3 &color, float alpha)
{
    // Alpha 1 gives the source and alpha 0 gives back 128 exactly. The sum is rounded once, at the
    // end, as it is when the blended value is stored.
    const auto channel = [alpha](float source, int grey) {
        return to8Bit(source * alpha + grey / 255.0f * (1.0f - alpha));
    };
    // Alpha stays 255 because the picture is opaque: with the factors One and OneMinusSourceAlpha
    // it becomes a + 1 * (1 - a) = 1.
    return QColor(channel(color.r, kGrey.red()), channel(color.g, kGrey.green()),
        channel(color.b, kGrey.blue()), 255);
}

glm::vec3 rgbOf(const QColor &color)
{
    return glm::vec3(float(color.redF()), float(color.greenF()), float(color.blueF()));
}

// Chebyshev distance from a pixel to a rectangle of pixels; 0 inside.
int chebyshev(const QPoint &pixel, const QRect &rect)
{
    // QRect::right() and bottom() are the last pixels inside, not one past them. For a rectangle
    // from x = 22 with width 17, right() is 38, so a pixel at x = 40 is 2 away.
    const int dx = std::max({ rect.left() - pixel.x(), 0, pixel.x() - rect.right() });
    const int dy = std::max({ rect.top() - pixel.y(), 0, pixel.y() - rect.bottom() });
    return std::max(dx, dy);
}

// A grey picture and a scene with one square, selected or not, seen from the front, on the
// backend of the fixture `Base`.
template <typename Base> class WithSelectedSquare : public Base
{
protected:
    // GPU objects go while their context is still there.
    void TearDown() override
    {
        outline.reset();
        params.reset();
        scene.reset();
        pipeline.reset();
        Base::TearDown();
    }

    // `square` in pixels of a picture of `size`, top row 0.
    void makeFrame(const QSize &size, const QRect &square, bool selected = true)
    {
        pictureSize = size;
        selection = square;
        pipeline = std::make_shared<qv::test::TestPipeline>(this->backend());
        scene = std::make_shared<qv::test::MeshListScene>();
        params = this->orthoFrame(pipeline);
        params->scene = scene;
        params->target = this->makeFramebuffer(size);
        {
            // The binding handle lives only in this block, so it is given up as soon as the
            // picture is cleared.
            const BindingPtr binding = makeBinding(&this->backend(), params->target);
            this->backend().clear(kGrey, eClearFlags::Color);
        }
        const float w = float(size.width());
        const float h = float(size.height());
        // Pixel rows count down while y counts up, so the bottom row gives the low corner, and the
        // + 1 takes the far edge of the last pixel. For x from 22 to 38 in a width of 64 the
        // corners are -1 + 44/64 = -0.3125 and -1 + 78/64 = 0.21875. The edges thus lie on pixel
        // borders and the square covers whole pixels, which the exact distances in the
        // expectations rely on.
        const glm::vec2 low(
            -1.0f + 2.0f * float(square.left()) / w, 1.0f - 2.0f * float(square.bottom() + 1) / h);
        const glm::vec2 high(
            -1.0f + 2.0f * float(square.right() + 1) / w, 1.0f - 2.0f * float(square.top()) / h);
        scene->meshes.push_back(
            { this->backend().createMesh(qv::test::TestMeshData::rectangle(low, high)), nullptr,
                glm::mat4(1.0f), selected });
    }

    // What the pipelines give an outliner to draw the selection into its mask.
    OutlinerBase::DrawSelection drawSelection(OutlinerBase &outliner)
    {
        // The callable refers to the fixture and the outliner without owning them, so it must not
        // outlive either. maskMaterial() is asked for when the callable runs, not when it is made.
        return [this, &outliner] { scene->render(3, params, outliner.maskMaterial()); };
    }

    // The picture after `render` and `drawOutline`; the outline image in `outline`.
    QImage outlined(OutlinerBase &outliner)
    {
        outliner.setup(this->backendPtr());
        // Kept in the fixture so that a test can inspect the image afterwards. It is null when the
        // mask would be under one pixel, and drawOutline() is still called with it then.
        outline = outliner.render(params, drawSelection(outliner));
        outliner.drawOutline(params, params->target, outline);
        const QImage picture = this->glContext().readPixels(params->target);
        this->saveArtifact(picture.scaled(picture.size() * 4));
        return picture;
    }

    // Compares every pixel with `expected(pixel)`, one 8-bit step allowed.
    void expectPicture(const QImage &picture, const std::function<QColor(const QPoint &)> &expected)
    {
        // A failed assertion leaves only this helper, not the test that called it. Without it,
        // pictures of another size would be compared pixel by pixel.
        ASSERT_EQ(picture.size(), pictureSize);
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor actual = picture.pixelColor(x, y);
                const QColor want = expected(QPoint(x, y));
                const bool close = std::abs(actual.red() - want.red()) <= 1
                    && std::abs(actual.green() - want.green()) <= 1
                    && std::abs(actual.blue() - want.blue()) <= 1
                    && std::abs(actual.alpha() - want.alpha()) <= 1;
                // The counter goes up for every wrong pixel, but only the first ten are described;
                // the check after the loops reports the total.
                if (!close && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is "
                                  << actual.name(QColor::HexArgb).toStdString() << ", not "
                                  << want.name(QColor::HexArgb).toStdString();
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    QSize pictureSize;
    QRect selection;
    std::shared_ptr<qv::test::TestPipeline> pipeline;
    std::shared_ptr<qv::test::MeshListScene> scene;
    RenderingParamsPtr params;
    FramebufferPtr outline;
};

class OutlinerTest : public WithSelectedSquare<qv::test::HardwareTierGLTest>
{
protected:
    void SetUp() override
    {
        HardwareTierGLTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // asked for here before the backend is used.
        if (HasFatalFailure())
            return;
        effects = std::make_shared<ImageEffects>(backendPtr());
    }

    void TearDown() override
    {
        // The effects go before the base class takes the context down. Outliners local to a test
        // body, which were given the same effects, are already destroyed by then.
        effects.reset();
        WithSelectedSquare::TearDown();
    }

    ImageEffectsPtr effects;
};

// The soft outline at resolution scale 1 over the grey picture: the subtract pass's strength
// and distance of every pixel (stored in 8 bits), the mixer's colour, the blending.
QColor softOutlineAt(const QPoint &pixel, const QRect &square, int outlineSize, int borderSize,
    float smoothPixels, const QColor &selected, const QColor &border)
{
    // With the defaults the reach is 4 + 2 = 6. The early return tests a square region, but the
    // search below uses a disc: a pixel 5 right of and 5 below a corner passes here, finds nothing
    // within 7.07 > 6, keeps strength 0 and ends up grey.
    const int reach = outlineSize + borderSize;
    const int away = chebyshev(pixel, square);
    // Inside the selection and beyond the dilated region the subtract pass writes (0, 1).
    if (away == 0 || away > reach)
        return kGrey;
    float strength = 0.0f;
    float distance = 1.0f;
    // The nearest selected pixel is kept twice: in pixels for the smoothing, and as a share of the
    // reach for the mixer. Two pixels out with the defaults that is 2 and 2/6.
    float best = float(reach);
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            const float length = std::sqrt(float(i * i + j * j));
            if (length <= float(reach) && square.contains(pixel + QPoint(i, j))) {
                strength = 1.0f;
                best = std::min(best, length);
                distance = std::min(distance, length / float(reach));
            }
        }
    }
    // Fades the ring at both edges, by the distance to the nearer one. With the defaults, 1 to 5
    // pixels straight out keep full strength, while at 6 the outer distance is 0 and the strength
    // vanishes. With no smoothing, the outermost pixel stays fully drawn.
    if (strength > 0.001f && smoothPixels > 0.001f)
        strength *= smoothstep(0.0f, smoothPixels, std::min(best, float(reach) - best));
    // The mixer reads what the subtract pass stored, so both values are rounded to 8 bits before
    // the colour is chosen. A distance of 3/6 becomes 128/255, slightly above a half.
    strength = float(to8Bit(strength)) / 255.0f;
    distance = float(to8Bit(distance)) / 255.0f;
    if (strength <= 0.001f || distance <= 0.001f)
        return kGrey;
    glm::vec3 color = rgbOf(selected);
    if (borderSize > 0) {
        const float total = float(outlineSize + borderSize);
        const float switchAt = float(outlineSize) / total;
        const float width = 1.0f / total;
        // The colour changes over one pixel on either side of the switch. With 4 + 2 the switch is
        // at 4/6, so t is about 0 at 3 pixels, 0.5 at 4 and 1 at 5.
        const float t = smoothstep(0.0f, 1.0f, (distance - (switchAt - width)) / (2.0f * width));
        color = glm::mix(rgbOf(selected), rgbOf(border), t);
    }
    return overGrey(color, strength);
}

struct SoftCase
{
    const char *what;
    int outlineSize;
    int borderSize;
    float smoothPixels;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the case instead of
// its raw bytes.
void PrintTo(const SoftCase &c, std::ostream *out) { *out << c.what; }

class SoftOutlineTest : public OutlinerTest, public ::testing::WithParamInterface<SoftCase>
{
};

TEST_P(SoftOutlineTest, coloursEveryPixelByItsDistanceToTheSelection)
{
    const SoftCase &c = GetParam();
    // The square leaves at least 15 pixels free on every side, more than the largest reach of 5 +
    // 3 = 8, so the ring is never cut off.
    makeFrame(QSize(64, 48), QRect(22, 15, 17, 14));
    OutlinerSoft outliner(effects);
    outliner.setOutlineSize(c.outlineSize);
    outliner.setBorderSize(c.borderSize);
    outliner.setSmoothPixels(c.smoothPixels);
    const QImage picture = outlined(outliner);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->size(0), pictureSize);
    // Yellow and black are not set on the outliner above, so the default colours are checked along
    // the way.
    expectPicture(picture, [&](const QPoint &pixel) {
        return softOutlineAt(
            pixel, selection, c.outlineSize, c.borderSize, c.smoothPixels, Qt::yellow, Qt::black);
    });
}

INSTANTIATE_TEST_SUITE_P(Settings, SoftOutlineTest,
    ::testing::Values(SoftCase { "defaults", 4, 2, 1.0f }, SoftCase { "no border", 4, 0, 1.0f },
        SoftCase { "wide and sharp", 5, 3, 0.0f }),
    qv::test::NameFromWhat());

TEST_F(OutlinerTest, theDefaultsAreAYellowBandWithABlackBorder)
{
    OutlinerSoft outliner(effects);
    EXPECT_EQ(outliner.outlineSize(), 4);
    EXPECT_EQ(outliner.borderSize(), 2);
    EXPECT_EQ(outliner.smoothPixels(), 1.0f);
    EXPECT_EQ(outliner.selectedColor(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(outliner.borderColor(), QColor(0x00, 0x00, 0x00));
    EXPECT_EQ(outliner.resolutionScale(), 1.0);

    // Up to 3 pixels out the selection colour, black by 5, nothing from 6 on.
    makeFrame(QSize(64, 48), QRect(22, 15, 17, 14));
    const QImage picture = outlined(outliner);
    // In the middle row the nearest selected pixel lies straight to the left, so the offsets below
    // are the true distances. Offset 4 is left out, being the even mix of the two colours.
    const int middle = selection.center().y();
    EXPECT_EQ(picture.pixelColor(selection.right() + 2, middle), QColor(Qt::yellow));
    EXPECT_EQ(picture.pixelColor(selection.right() + 3, middle), QColor(Qt::yellow));
    EXPECT_EQ(picture.pixelColor(selection.right() + 5, middle), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(selection.right() + 6, middle), kGrey);
    EXPECT_EQ(picture.pixelColor(selection.center()), kGrey);
}

struct ScaleCase
{
    const char *what;
    double scale;
    int outlineSize;
    int borderSize;
    float smoothPixels;
    QSize mask;
    // The rounded sum of both widths, not the sum of the rounded ones: in the "half" case (3 + 1)
    // * 0.5 = 2, although 1.5 and 0.5 round up to 2 and 1.
    int reach; // mask pixels
    int scaledOutline;
    int scaledBorder;
    // Rounding alters the ratio of border to outline, and the colour is shifted to make up for it.
    // From 1/2 to 2/3 the shift is 1 - (1/2) / (2/3) = 1/4 of the way from black to yellow, hence
    // 0.25 in red and green.
    glm::vec4 borderColor; // sent to the mixer
};

void PrintTo(const ScaleCase &c, std::ostream *out) { *out << c.what; }

class ScaledOutlineTest : public OutlinerTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(ScaledOutlineTest, scalesTheMaskAndTheWidthsAndCorrectsTheBorderColour)
{
    const ScaleCase &c = GetParam();
    makeFrame(QSize(101, 75), QRect(41, 26, 21, 23));
    OutlinerSoft outliner(effects);
    outliner.setResolutionScale(c.scale);
    outliner.setOutlineSize(c.outlineSize);
    outliner.setBorderSize(c.borderSize);
    outliner.setSmoothPixels(c.smoothPixels);
    const QImage picture = outlined(outliner);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->size(0), c.mask);

    // The uniforms still hold what the last render sent, so they are read after outlined().
    EXPECT_EQ(uniformFloats(outliner.subtractProgram(), "uDistance", 1)[0], float(c.reach));
    EXPECT_FLOAT_EQ(uniformFloats(outliner.subtractProgram(), "uSmoothPixels", 1)[0],
        float(c.smoothPixels / c.scale));
    EXPECT_EQ(uniformFloats(outliner.mixerProgram(), "uOutlineSize", 1)[0], float(c.scaledOutline));
    EXPECT_EQ(uniformFloats(outliner.mixerProgram(), "uBorderSize", 1)[0], float(c.scaledBorder));
    const std::vector<float> border = uniformFloats(outliner.mixerProgram(), "uBorderColor", 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(border[size_t(i)], c.borderColor[i], 1e-4) << "border colour channel " << i;
    const std::vector<float> selected = uniformFloats(outliner.mixerProgram(), "uSelectedColor", 4);
    EXPECT_EQ(selected, (std::vector<float> { 1.0f, 1.0f, 0.0f, 1.0f }));

    // The ring reaches about reach / scale pixels out, widened by a pixel of linear filtering on
    // either side; the inside of the selection stays.
    const int outer = int(std::ceil((c.reach + 1) / c.scale)) + 1;
    const int margin = int(std::ceil(1.0 / c.scale)) + 1;
    const QRect inside = selection.adjusted(margin, margin, -margin, -margin);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint pixel(x, y);
            if (picture.pixelColor(pixel) == kGrey)
                continue;
            ++drawn;
            EXPECT_LE(chebyshev(pixel, selection), outer) << x << "," << y;
            EXPECT_FALSE(inside.contains(pixel)) << x << "," << y;
        }
    }
    // A closed ring one pixel wide around 21 x 23 pixels has 2 * (21 + 23) + 4 = 92, so 84 asks
    // for nearly that much. The four points after it catch a side that is missing, which a count
    // alone would not.
    EXPECT_GT(drawn, 4 * selection.width());
    const QPoint centre = selection.center();
    for (const QPoint &outside :
        { QPoint(selection.left() - 2, centre.y()), QPoint(selection.right() + 2, centre.y()),
            QPoint(centre.x(), selection.top() - 2), QPoint(centre.x(), selection.bottom() + 2) })
        EXPECT_NE(picture.pixelColor(outside), kGrey) << outside.x() << "," << outside.y();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledOutlineTest,
    ::testing::Values(
        // The border's share 2/4 becomes 2/3: a quarter of the way to the selection colour.
        ScaleCase { "three quarters", 0.75, 4, 2, 1.0f, QSize(76, 56), 5, 3, 2,
            glm::vec4(0.25f, 0.25f, 0.0f, 1.0f) },
        // 1/3 becomes 1/2: a third of the way.
        ScaleCase { "half", 0.5, 3, 1, 1.0f, QSize(51, 38), 2, 2, 1,
            glm::vec4(1 / 3.0f, 1 / 3.0f, 0.0f, 1.0f) },
        // 2/4 stays 1/2: the border colour itself.
        ScaleCase { "half with the defaults", 0.5, 4, 2, 1.0f, QSize(51, 38), 3, 2, 1,
            glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) },
        // Without an outline band there is no ratio to keep (and no division by 0); unsmoothed,
        // for smoothing would fade a band of one mask pixel away.
        ScaleCase { "half without an outline band", 0.5, 0, 2, 0.0f, QSize(51, 38), 1, 0, 1,
            glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) }),
    qv::test::NameFromWhat());

TEST_F(OutlinerTest, theMaskSizeIsTheTargetSizeTimesTheScaleRounded)
{
    // Halves round up: 101 * 0.5 = 50.5 gives 51. The last case, 3 * 0.2 = 0.6, still gets a mask
    // of one pixel.
    struct
    {
        QSize target;
        double scale;
        QSize mask;
    } const cases[]
        = { { QSize(101, 75), 1.0, QSize(101, 75) }, { QSize(1001, 600), 0.75, QSize(751, 450) },
              { QSize(101, 75), 0.5, QSize(51, 38) }, { QSize(3, 3), 0.2, QSize(1, 1) } };
    for (const auto &c : cases) {
        makeFrame(c.target, QRect(1, 1, 1, 1));
        OutlinerSoft outliner(effects);
        // Here the scale is set after setup(), while outlined() calls setup() last; the mask size
        // has to come out right either way.
        outliner.setup(backendPtr());
        outliner.setResolutionScale(c.scale);
        const FramebufferPtr mask = outliner.renderMask(params, drawSelection(outliner));
        ASSERT_TRUE(mask) << c.scale;
        EXPECT_EQ(mask->size(0), c.mask) << c.scale;
        EXPECT_EQ(mask->format()->attachment(), eFramebufferAttachment::Depth);
        EXPECT_EQ(mask->format()->pixelFormat(), ePixelFormat::R8);
    }
}

TEST_F(OutlinerTest, nothingSelectedLeavesThePictureAsItWas)
{
    makeFrame(QSize(40, 30), QRect(15, 10, 10, 10), false);
    OutlinerSoft outliner(effects);
    const QImage picture = outlined(outliner);
    ASSERT_TRUE(outline);
    const QImage image = glContext().readPixels(outline);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red is the strength and green the distance, so an empty selection leaves 0 and 1
            // everywhere, the values that make the mixer draw nothing.
            ASSERT_EQ(image.pixelColor(x, y), QColor(0, 255, 0, 255)) << x << "," << y;
            ASSERT_EQ(picture.pixelColor(x, y), kGrey) << x << "," << y;
        }
    }
}

TEST_F(OutlinerTest, theHardOutlineIsARingOfItsBorderWidth)
{
    makeFrame(QSize(48, 40), QRect(18, 14, 12, 9));
    OutlinerHard outliner(effects, 3);
    const QImage picture = outlined(outliner);
    EXPECT_EQ(outline->size(0), pictureSize) << "the hard outline is the mask";
    expectPicture(picture, [&](const QPoint &pixel) {
        // The ring is square at the corners: a pixel 3 right of and 3 below a corner belongs to
        // it, whereas the soft outline would measure 4.24 there.
        const int away = chebyshev(pixel, selection);
        return away >= 1 && away <= 3 ? kHardAndBlurredColor : kGrey;
    });
}

// The blurred outline over the grey picture: the 15 x 15 box mean of the mask (each pass
// stored in 8 bits), minus the mask, boosted, as the strength of the fixed colour.
QColor blurredOutlineAt(const QPoint &pixel, const QRect &square, const QSize &size)
{
    // Samples beyond the picture repeat its edge pixels, which matters only for a square that
    // touches the edge.
    const auto lit = [&](int x, int y) {
        return square.contains(
                   std::clamp(x, 0, size.width() - 1), std::clamp(y, 0, size.height() - 1))
            ? 1
            : 0;
    };
    float column = 0.0f;
    for (int j = -7; j <= 7; ++j) {
        int row = 0;
        for (int i = -7; i <= 7; ++i)
            row += lit(pixel.x() + i, pixel.y() + j);
        // Each row mean is rounded before the column is summed, as the first pass stores it. Left
        // of the top left corner, 7 of 15 pixels are lit in 8 of 15 rows: 7/15 is stored as 119,
        // and the mean 0.249 as 63.
        column += float(to8Bit(float(row) / 15.0f)) / 255.0f;
    }
    const float blurred = float(to8Bit(column / 15.0f)) / 255.0f;
    // On the selection the mask is 1, so the difference cannot be positive and the clamp leaves 0.
    // Outside, 63/255 is boosted to 0.866, stored as 221; the boost reaches full strength from a
    // spill of about 0.293.
    const float spill = std::clamp(blurred - float(lit(pixel.x(), pixel.y())), 0.0f, 1.0f);
    const float boosted = std::min(1.0f, 2.0f * (1.0f - (1.0f - spill) * (1.0f - spill)));
    return overGrey(rgbOf(kHardAndBlurredColor), float(to8Bit(boosted)) / 255.0f);
}

TEST_F(OutlinerTest, theBlurredOutlineIsAGlowOutsideTheSelectionOnly)
{
    makeFrame(QSize(56, 44), QRect(20, 14, 16, 13));
    OutlinerBlurred outliner(effects);
    const QImage picture = outlined(outliner);
    expectPicture(picture,
        [&](const QPoint &pixel) { return blurredOutlineAt(pixel, selection, pictureSize); });
    // Stricter than expectPicture(), which lets a pixel be one step off: the selection itself must
    // be exactly grey. One pixel out the glow must show, and 8 out the window of 7 no longer
    // touches the square.
    for (int y = selection.top(); y <= selection.bottom(); ++y)
        for (int x = selection.left(); x <= selection.right(); ++x)
            ASSERT_EQ(picture.pixelColor(x, y), kGrey) << x << "," << y;
    EXPECT_NE(picture.pixelColor(selection.left() - 1, selection.top()), kGrey);
    EXPECT_EQ(picture.pixelColor(selection.left() - 8, selection.top()), kGrey);
}

struct OutlinerKind
{
    const char *what;
    // A factory rather than an outliner, since the parameters are made before any fixture has a
    // context or effects to give.
    std::function<std::shared_ptr<OutlinerBase>(const ImageEffectsPtr &)> make;
};

void PrintTo(const OutlinerKind &c, std::ostream *out) { *out << c.what; }

class EveryOutlinerTest : public OutlinerTest, public ::testing::WithParamInterface<OutlinerKind>
{
};

TEST_P(EveryOutlinerTest, aMaskUnderOnePixelDrawsNothing)
{
    makeFrame(QSize(40, 30), QRect(15, 10, 10, 10));
    const std::shared_ptr<OutlinerBase> outliner = GetParam().make(effects);
    // 40 * 0.01 and 30 * 0.01 both round to 0, so there is no mask to draw into. render() must
    // return null and drawOutline() must accept it.
    outliner->setResolutionScale(0.01);
    const QImage picture = outlined(*outliner);
    EXPECT_FALSE(outline);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixelColor(x, y), kGrey) << x << "," << y;
}

TEST_P(EveryOutlinerTest, aFrameWithoutATargetIsRefused)
{
    makeFrame(QSize(40, 30), QRect(15, 10, 10, 10));
    const std::shared_ptr<OutlinerBase> outliner = GetParam().make(effects);
    outliner->setup(backendPtr());
    const FramebufferPtr target = params->target;
    params->target = nullptr;
    try {
        outliner->render(params, drawSelection(*outliner));
        FAIL() << "rendered without a target";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "OutlinerBase::renderMask() needs the frame's target framebuffer.");
    }
    // The target comes back because the second half needs a real outline. Then only the argument
    // of drawOutline() is null, while the frame still has its target.
    params->target = target;
    const FramebufferPtr drawn = outliner->render(params, drawSelection(*outliner));
    try {
        outliner->drawOutline(params, nullptr, drawn);
        FAIL() << "drew without a target";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "OutlinerBase::drawOutline() needs a target framebuffer.");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryOutlinerTest,
    ::testing::Values(
        OutlinerKind {
            "soft", [](const ImageEffectsPtr &e) { return std::make_shared<OutlinerSoft>(e); } },
        OutlinerKind {
            "hard", [](const ImageEffectsPtr &e) { return std::make_shared<OutlinerHard>(e, 2); } },
        OutlinerKind { "blurred",
            [](const ImageEffectsPtr &e) { return std::make_shared<OutlinerBlurred>(e); } }),
    qv::test::NameFromWhat());

// llvmpipe as it is: the Software tier has no dilation, so the soft outline is refused; the
// blurred one works on any tier.
class SoftwareTierOutlinerTest : public WithSelectedSquare<qv::test::GLTest>
{
};

TEST_F(SoftwareTierOutlinerTest, theSoftOutlineIsRefusedAndTheBlurredOneDrawn)
{
    if (backend().hardwareTier() != eHardwareTier::Software)
        GTEST_SKIP() << "the driver is not a software rasteriser";
    const auto effects = std::make_shared<ImageEffects>(backendPtr());
    makeFrame(QSize(56, 44), QRect(20, 14, 16, 13));
    OutlinerSoft soft(effects);
    // Outside the try block, so setup() has to succeed on this tier and the refusal has to come
    // from render().
    soft.setup(backendPtr());
    try {
        soft.render(params, drawSelection(soft));
        FAIL() << "outlined without dilation";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "ImageEffects::morphologicalDilation() called on unsupported hardware.");
    }
    OutlinerBlurred blurred(effects);
    // Uses the same frame as the refused outline, so this also shows that the failed attempt left
    // neither marks in the picture nor a state that spoils the next one.
    expectPicture(outlined(blurred),
        [&](const QPoint &pixel) { return blurredOutlineAt(pixel, selection, pictureSize); });
}

} // namespace
