// The image filters of the post-processing stages, checked pixel by pixel against values worked
// out here from the filters' definitions.
#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/core/binder.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

using namespace app::renderer;

namespace {

// The step sits in the middle, leaving 16 columns on each side for the blur to fade out. Several
// rows are kept so that a filter mixing rows wrongly at the top or bottom would show.
const QSize kStepSize(32, 4);
constexpr int kStepAt = 16; // columns from here on are white

// 8-bit value of a colour channel in 0 .. 1, as the GPU stores it.
int to8Bit(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// Clamping the column repeats the border texels: -3 reads column 0, which is dark, and 35 reads
// column 31, which is lit.
bool isLit(int x) { return std::clamp(x, 0, kStepSize.width() - 1) >= kStepAt; }

// The Gaussian half-kernel written out from its definition, in double precision.
std::vector<double> referenceKernel(int radius)
{
    // The radius spans three standard deviations. It must be at least 1 here, since a sigma of
    // zero would divide by zero below.
    const double sigma = radius / 3.0;
    std::vector<double> u;
    double sum = 0.0;
    for (int i = 0; i <= radius; ++i) {
        u.push_back(std::exp(-i * i / (2 * sigma * sigma)) / std::sqrt(2 * M_PI * sigma * sigma));
        // Only one half of the symmetric kernel is stored, so every weight but the centre counts
        // twice. For radius 3 the raw sum is about 0.9997, and dividing by it keeps the brightness
        // of an even area unchanged.
        sum += i == 0 ? u.back() : 2 * u.back();
    }
    for (double &weight : u)
        weight /= sum;
    return u;
}

// The 8-bit value each column of the blurred step edge must have.
using ColumnValue = std::function<int(int x)>;

// Framebuffers with the test images, on the backend of the fixture `Base`. The images are
// painted with clears, not copied from textures: on llvmpipe the Hardware tier's anisotropic
// texture filtering blurs even a one-to-one copy.
template <typename Base> class WithImages : public Base
{
protected:
    // A framebuffer of `size` cleared to `background`, then `color` in `rect` (top row 0).
    FramebufferPtr painted(
        const QSize &size, const QColor &background, const QRect &rect, const QColor &color)
    {
        const FramebufferPtr framebuffer = this->makeFramebuffer(size);
        // Held until the function returns, because both clears act on the framebuffer bound here.
        const BindingPtr binding = makeBinding(&this->backend(), framebuffer);
        this->backend().clear(background, eClearFlags::Color);
        // A clear ignores the viewport but respects the scissor box, so this confines the second
        // clear to the rectangle.
        this->gl().glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom while the rectangle counts from the top. A one-pixel dot
        // at row 5 of a 12-row image therefore starts at 12 - 5 - 1 = 6.
        this->gl().glScissor(
            rect.x(), size.height() - rect.y() - rect.height(), rect.width(), rect.height());
        this->backend().clear(color, eClearFlags::Color);
        // Scissoring is context state: left on, it would clip the filter passes drawn afterwards.
        this->gl().glDisable(GL_SCISSOR_TEST);
        return framebuffer;
    }

    // Transparent black left of kStepAt, opaque white from there on, so that every channel
    // steps.
    FramebufferPtr stepEdge()
    {
        return painted(kStepSize, QColor(0, 0, 0, 0),
            QRect(kStepAt, 0, kStepSize.width() - kStepAt, kStepSize.height()), Qt::white);
    }
};

class ImageEffectsTest : public WithImages<qv::test::HardwareTierGLTest>
{
protected:
    void SetUp() override
    {
        HardwareTierGLTest::SetUp();
        // A fatal assertion in the base class only leaves the base's own function, so without this
        // check the set-up would go on with no usable backend.
        if (HasFatalFailure())
            return;
        // The Gaussian and the dilation exist only on this tier; on another one the tests below
        // would be checking the fallback.
        ASSERT_EQ(backend().hardwareTier(), eHardwareTier::Hardware);
        effects = std::make_unique<ImageEffects>(backendPtr());
    }

    // GPU objects go while their context is still there.
    void TearDown() override
    {
        effects.reset();
        HardwareTierGLTest::TearDown();
    }

    // Every channel of every pixel of `result` is the column's value, give or take one step.
    void expectColumns(const FramebufferPtr &result, const ColumnValue &value)
    {
        ASSERT_TRUE(result);
        const QImage image = glContext().readPixels(result);
        saveArtifact(image.scaled(image.size() * 8));
        // The size is settled before the loops, because the expected value depends on the column
        // and is only defined for this width.
        ASSERT_EQ(image.size(), kStepSize);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const std::string where = std::to_string(x) + "," + std::to_string(y);
                EXPECT_NEAR(pixel.red(), value(x), 1) << where;
                EXPECT_NEAR(pixel.green(), value(x), 1) << where;
                EXPECT_NEAR(pixel.blue(), value(x), 1) << where;
                EXPECT_NEAR(pixel.alpha(), value(x), 1) << where;
            }
        }
    }

    std::unique_ptr<ImageEffects> effects;
};

// The lit share of the 15 texels around the column, edges repeated.
int boxBlurredColumn(int x)
{
    // Column 16 sees columns 9 to 23, of which 8 are lit, so it becomes 8 / 15 · 255 = 136. Column
    // 8 sees none and column 23 only lit ones.
    int lit = 0;
    for (int i = -7; i <= 7; ++i)
        lit += isLit(x + i) ? 1 : 0;
    return to8Bit(lit / 15.0);
}

TEST_F(ImageEffectsTest, theBoxBlurAveragesFifteenTexelsWithTheEdgesRepeated)
{
    expectColumns(effects->boxBlur(nullptr, stepEdge()), boxBlurredColumn);
}

TEST_F(ImageEffectsTest, blurringAgainAtTheSameSizeReusesBothFramebuffers)
{
    const FramebufferPtr source = stepEdge();
    const FramebufferPtr first = effects->boxBlur(nullptr, source);
    const FramebufferPtr temporary = effects->temporary();
    // Without this check two null pointers would compare equal below and pass for reuse.
    ASSERT_TRUE(temporary);
    EXPECT_EQ(effects->boxBlur(first, source), first);
    EXPECT_EQ(effects->temporary(), temporary);
    // The Gaussian shares the intermediate framebuffer with the box blur, so switching filters at
    // one size allocates nothing.
    EXPECT_EQ(effects->gaussianBlur(first, source, 3), first);
    EXPECT_EQ(effects->temporary(), temporary);

    // Another size needs new ones.
    const FramebufferPtr larger = makeFramebuffer(QSize(33, 4));
    // The old destination is offered again, but it is one column too narrow. The blur must return
    // a new framebuffer of the source's size instead of squeezing the image into the old one.
    const FramebufferPtr other = effects->boxBlur(first, larger);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->size(0), QSize(33, 4));
    EXPECT_NE(effects->temporary(), temporary);
}

class GaussianBlurTest : public ImageEffectsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(GaussianBlurTest, weighsTheLitTapsWithTheKernel)
{
    const int radius = GetParam();
    const std::vector<double> kernel = referenceKernel(radius);
    // With radius 3, column 16 has the centre and one whole side lit, about 0.6995 or 178, and
    // column 15 only the other three taps of that side, about 0.3005 or 77.
    expectColumns(effects->gaussianBlur(nullptr, stepEdge(), radius), [&](int x) {
        double sum = 0.0;
        for (int i = -radius; i <= radius; ++i)
            sum += isLit(x + i) ? kernel[size_t(std::abs(i))] : 0.0;
        return to8Bit(sum);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Radii, GaussianBlurTest, ::testing::Values(2, 3), ::testing::PrintToStringParamName());

TEST(GaussianKernel, followsTheFormula)
{
    // 31 is the largest radius in use: with the centre it gives 32 weights.
    for (const int radius : { 1, 2, 3, 7, 31 }) {
        const std::vector<float> kernel = makeGaussianKernel(radius);
        const std::vector<double> expected = referenceKernel(radius);
        ASSERT_EQ(kernel.size(), expected.size()) << radius;
        double total = 0.0;
        for (size_t i = 0; i < kernel.size(); ++i) {
            EXPECT_NEAR(kernel[i], expected[i], 1e-6) << radius << " weight " << i;
            total += i == 0 ? kernel[i] : 2.0 * kernel[i];
        }
        EXPECT_NEAR(total, 1.0, 1e-5) << radius;
    }
    // With radius 3 sigma is 1, so these are the well-known values of the standard normal density
    // at 0, 1, 2 and 3. They check the formula without relying on the reference function above.
    const std::vector<float> three = makeGaussianKernel(3);
    EXPECT_NEAR(three[0], 0.399, 5e-4);
    EXPECT_NEAR(three[1], 0.242, 5e-4);
    EXPECT_NEAR(three[2], 0.054, 5e-4);
    EXPECT_NEAR(three[3], 0.004, 5e-4);
}

TEST(GaussianKernel, noRadiusIsTheIdentity)
{
    // A radius of zero or less has no usable sigma, so the kernel is a single weight of 1 that
    // leaves the image as it is.
    EXPECT_EQ(makeGaussianKernel(0), std::vector<float> { 1.0f });
    EXPECT_EQ(makeGaussianKernel(-4), std::vector<float> { 1.0f });
}

TEST_F(ImageEffectsTest, aGaussianOfNoRadiusCopiesAndOneTooLargeIsClamped)
{
    const FramebufferPtr source = stepEdge();
    for (const int radius : { 0, -3 }) {
        expectColumns(effects->gaussianBlur(nullptr, source, radius),
            [](int x) { return isLit(x) ? 255 : 0; });
    }
    // The step is blurred over 31 columns either way; beyond that the kernel would overrun
    // its 32 weights.
    const QImage widest = glContext().readPixels(effects->gaussianBlur(nullptr, source, 31));
    // The images are compared exactly, since a clamped radius has to run with the very same
    // weights as 31.
    EXPECT_EQ(glContext().readPixels(effects->gaussianBlur(nullptr, source, 40)), widest);
    EXPECT_EQ(glContext().readPixels(effects->gaussianBlur(nullptr, source, 1000)), widest);
}

struct DilationCase
{
    const char *what;
    QPoint dot;
    // Counted in texels along each axis separately, so 1 lights a square of 3 by 3.
    int distance;
};

void PrintTo(const DilationCase &c, std::ostream *out) { *out << c.what; }

class DilationTest : public ImageEffectsTest, public ::testing::WithParamInterface<DilationCase>
{
};

TEST_P(DilationTest, lightsTheSquareAroundTheDot)
{
    const DilationCase &c = GetParam();
    const QSize size(16, 12);
    // The faintest red above the threshold counts as lit.
    const FramebufferPtr source
        = painted(size, QColor(0, 0, 0, 255), QRect(c.dot, QSize(1, 1)), QColor(1, 0, 0, 255));
    const FramebufferPtr destination = makeFramebuffer(size);
    // The caller's framebuffer is filled and handed back, not replaced by another one.
    ASSERT_EQ(effects->morphologicalDilation(destination, source, c.distance), destination);
    const QImage image = glContext().readPixels(destination);
    saveArtifact(image.scaled(size * 8));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Both axes must be within the distance, which makes a square rather than a disc.
            // Around (0, 6) with distance 3 it is cut by the border to columns 0 to 3 and rows 3
            // to 9.
            const bool lit
                = std::abs(x - c.dot.x()) <= c.distance && std::abs(y - c.dot.y()) <= c.distance;
            // Lit pixels get full red however faint the source was, and alpha is 0 everywhere
            // although the source is opaque: the result is a mask, not a copy.
            EXPECT_EQ(image.pixelColor(x, y), lit ? QColor(255, 0, 0, 0) : QColor(0, 0, 0, 0))
                << x << "," << y;
        }
    }
}

// The image is wider than high and the dots lie off its diagonal, so swapped axes would light the
// wrong pixels.
INSTANTIATE_TEST_SUITE_P(Dots, DilationTest,
    ::testing::Values(DilationCase { "inside by 0", QPoint(7, 5), 0 },
        DilationCase { "inside by 1", QPoint(7, 5), 1 },
        DilationCase { "inside by 3", QPoint(7, 5), 3 },
        DilationCase { "at the left border by 0", QPoint(0, 6), 0 },
        DilationCase { "at the left border by 1", QPoint(0, 6), 1 },
        DilationCase { "at the left border by 3", QPoint(0, 6), 3 },
        DilationCase { "in the bottom right corner by 3", QPoint(15, 11), 3 }),
    qv::test::NameFromWhat());

struct MissingImageCase
{
    const char *what;
    // Receives one valid framebuffer, so each case can leave out a single argument and be sure
    // which one caused the error.
    std::function<void(ImageEffects &, const FramebufferPtr &image)> call;
    const char *error;
};

void PrintTo(const MissingImageCase &c, std::ostream *out) { *out << c.what; }

class MissingImageTest : public ImageEffectsTest,
                         public ::testing::WithParamInterface<MissingImageCase>
{
};

TEST_P(MissingImageTest, isRefusedWithAClearError)
{
    const FramebufferPtr image = makeFramebuffer(QSize(4, 4));
    try {
        GetParam().call(*effects, image);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        // Compares the characters; a plain equality check on the two pointers would compare
        // addresses.
        EXPECT_STREQ(error.what(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, MissingImageTest,
    ::testing::Values(
        MissingImageCase { "box blur of nothing",
            [](ImageEffects &e, const FramebufferPtr &image) { e.boxBlur(image, nullptr); },
            "ImageEffects::boxBlur() needs a source image: an empty framebuffer was given." },
        MissingImageCase { "Gaussian blur of nothing",
            [](ImageEffects &e, const FramebufferPtr &image) { e.gaussianBlur(image, nullptr, 2); },
            "ImageEffects::gaussianBlur() needs a source image: an empty framebuffer was given." },
        MissingImageCase { "dilation of nothing",
            [](ImageEffects &e, const FramebufferPtr &image) {
                e.morphologicalDilation(image, nullptr, 2);
            },
            "ImageEffects::morphologicalDilation() needs a source image: an empty framebuffer was "
            "given." },
        MissingImageCase { "dilation into nothing",
            [](ImageEffects &e, const FramebufferPtr &image) {
                // The blurs create their destination when given none, but the dilation insists on
                // an existing one.
                e.morphologicalDilation(nullptr, image, 2);
            },
            "ImageEffects::morphologicalDilation() needs an existing destination framebuffer of "
            "the wanted size." }),
    qv::test::NameFromWhat());

// llvmpipe as it is: the Software tier, which has neither the Gaussian nor the dilation program.
class SoftwareTierImageEffectsTest : public WithImages<qv::test::GLTest>
{
};

TEST_F(SoftwareTierImageEffectsTest, theGaussianIsTheBoxBlurAndDilationIsRefused)
{
    if (backend().hardwareTier() != eHardwareTier::Software)
        GTEST_SKIP() << "the driver is not a software rasteriser";
    // A local object, so it is destroyed at the end of the test body, before the fixture tears
    // down the GL context.
    ImageEffects effects(backendPtr());
    const FramebufferPtr source = stepEdge();
    // The radius has no influence on this tier: even 0, which copies the image on the Hardware
    // tier, gives the fifteen-texel average.
    for (const int radius : { 0, 2, 3 }) {
        const QImage image = glContext().readPixels(effects.gaussianBlur(nullptr, source, radius));
        for (int x = 0; x < kStepSize.width(); ++x)
            EXPECT_NEAR(image.pixelColor(x, 1).red(), boxBlurredColumn(x), 1) << radius << " " << x;
    }
    try {
        // Both framebuffers are valid, so the error can only come from the tier and not from the
        // argument checks.
        effects.morphologicalDilation(makeFramebuffer(kStepSize), source, 1);
        FAIL() << "dilated";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "ImageEffects::morphologicalDilation() called on unsupported hardware.");
    }
}

} // namespace
