/*
 * Checks how images become OpenGL textures, from choosing size and format on the CPU to what a
 * sampler shows on screen. A large image loads in stages: setImage prepares it, possibly on a
 * loader thread, and repeated uploadStep calls on the render thread bring in a small preview and
 * then the full image with its mipmaps. The levels are made either by an upload thread or by the
 * render thread, and both ways are followed step by step. The remaining tests cover sampler
 * parameters, raw and float pixel data, preview limits and anisotropy on software renderers.
 */
#include "app/renderer/gl/GLTexture2D.h"

#include "app/common/ImageLoader.h"
#include "app/common/Settings.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/gl/TextureUploadThread.h"
#include "app/renderer/gl/textureLimits.h"

#include "tests/app/renderer/support/FakeTextures.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace app::renderer;
using app::renderer::gl::GLTexture2D;

namespace {

// An input image with the limits of a driver, and the size and formats it should be uploaded with.
struct PrepareCase
{
    const char *what;
    QSize size;
    QImage::Format format;
    int limit;
    // Whether the driver takes sides that are not powers of two.
    bool npot;
    QSize expectedSize;
    QOpenGLTexture::TextureFormat textureFormat;
    QOpenGLTexture::PixelFormat pixelFormat;
    QOpenGLTexture::PixelType pixelType;
    QImage::Format expectedFormat;
};

void PrintTo(const PrepareCase &c, std::ostream *out) { *out << c.what; }

class PrepareImageTest : public ::testing::TestWithParam<PrepareCase>
{
};

TEST_P(PrepareImageTest, fitsTheLimitAndChoosesTheUploadFormats)
{
    const PrepareCase &c = GetParam();
    QImage image;
    // An invalid size leaves the image null, which is the case of having no image at all.
    if (c.size.isValid()) {
        image = QImage(c.size, c.format);
        // A new QImage has undefined pixels, so it is filled before it is scaled or converted.
        image.fill(Qt::gray);
    }
    const GLTexture2D::sPreparedImage prepared = GLTexture2D::prepareImage(image, c.limit, c.npot);
    EXPECT_EQ(prepared.image.size(), c.expectedSize);
    EXPECT_EQ(prepared.image.format(), c.expectedFormat);
    EXPECT_EQ(prepared.textureFormat, c.textureFormat);
    EXPECT_EQ(prepared.pixelFormat, c.pixelFormat);
    EXPECT_EQ(prepared.pixelType, c.pixelType);
}

constexpr auto RGBA8 = QOpenGLTexture::RGBA8_UNorm;

// Scaling keeps the aspect ratio and cuts fractions: 5000 x 100 within 4096 gives a height of
// 81.92, so 81. A side never falls below 1: 100000 x 10 would give 0.41. Without NPOT support a
// side goes up from one and a half times the lower power: 100 is above 96 and becomes 128, 90 is
// below it and becomes 64. Unscaled RGB888 and scaled grey keep their format, while the other
// cases go up as RGBA8888.
INSTANTIATE_TEST_SUITE_P(Images, PrepareImageTest,
    ::testing::Values(PrepareCase { "within the limit", QSize(4000, 3000), QImage::Format_RGBA8888,
                          4096, true, QSize(4000, 3000), RGBA8, QOpenGLTexture::RGBA,
                          QOpenGLTexture::UInt8, QImage::Format_RGBA8888 },
        PrepareCase { "RGB888 as it is", QSize(30, 10), QImage::Format_RGB888, 4096, true,
            QSize(30, 10), QOpenGLTexture::RGB8_UNorm, QOpenGLTexture::RGB, QOpenGLTexture::UInt8,
            QImage::Format_RGB888 },
        PrepareCase { "wide image keeps its aspect, scales to RGB32 and goes up as RGBA",
            QSize(10000, 5000), QImage::Format_RGB888, 4096, true, QSize(4096, 2048), RGBA8,
            QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, QImage::Format_RGBA8888 },
        PrepareCase { "tall image", QSize(1000, 8000), QImage::Format_RGB32, 2048, true,
            QSize(256, 2048), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "powers of two without NPOT support", QSize(3000, 1000), QImage::Format_RGB32,
            4096, false, QSize(2048, 1024), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "unscaled ARGB32 goes up as RGBA", QSize(30, 10), QImage::Format_ARGB32, 4096,
            true, QSize(30, 10), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "scaled ARGB32 comes back premultiplied and becomes RGBA", QSize(3000, 10),
            QImage::Format_ARGB32, 2048, true, QSize(2048, 6), RGBA8, QOpenGLTexture::RGBA,
            QOpenGLTexture::UInt8, QImage::Format_RGBA8888 },
        PrepareCase { "ties go up at one and a half", QSize(100, 90), QImage::Format_RGBA8888, 4096,
            false, QSize(128, 64), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "long thin image keeps a pixel", QSize(100000, 10), QImage::Format_RGBA8888,
            4096, true, QSize(4096, 1), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "tall thin image keeps a pixel", QSize(3, 100000), QImage::Format_RGBA8888,
            4096, true, QSize(1, 4096), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "grey stays grey when scaled", QSize(5000, 100), QImage::Format_Grayscale8,
            4096, true, QSize(4096, 81), QOpenGLTexture::R8_UNorm, QOpenGLTexture::Red,
            QOpenGLTexture::UInt8, QImage::Format_Grayscale8 },
        PrepareCase { "alpha becomes RGBA", QSize(5000, 100), QImage::Format_Alpha8, 4096, true,
            QSize(4096, 81), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 },
        PrepareCase { "premultiplied becomes RGBA", QSize(8, 8),
            QImage::Format_ARGB32_Premultiplied, 4096, true, QSize(8, 8), RGBA8,
            QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, QImage::Format_RGBA8888 },
        PrepareCase { "no image is one white pixel", QSize(), QImage::Format_Invalid, 4096, true,
            QSize(1, 1), RGBA8, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
            QImage::Format_RGBA8888 }),
    qv::test::NameFromWhat());

TEST(PrepareImageWhiteTest, aNullImageIsOneOpaqueWhitePixel)
{
    const auto prepared = GLTexture2D::prepareImage(QImage(), 4096, true);
    EXPECT_EQ(prepared.image.pixelColor(0, 0), QColor(Qt::white));
}

// A stored setting and a driver maximum, with the preview limit that should come from the two.
struct LimitCase
{
    const char *what;
    QVariant setting; // invalid: not set
    int maxTextureSize;
    int expected;
};

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.what; }

class PreviewTextureLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(PreviewTextureLimitTest, readsTheSettingWithinItsBounds)
{
    Settings settings;
    // The removal matters as much as the set: a value left in the settings would replace the
    // default this case is about.
    if (GetParam().setting.isValid())
        settings.set(QStringLiteral("MaxPreviewTextureSize"), GetParam().setting);
    else
        settings.removeValue(QStringLiteral("MaxPreviewTextureSize"));
    EXPECT_EQ(GLTexture2D::previewTextureLimit(GetParam().maxTextureSize), GetParam().expected);
    // Settings outlive this object, so the key is removed to keep it from reaching other tests.
    settings.removeValue(QStringLiteral("MaxPreviewTextureSize"));
}

// The setting is first held between 512 and 16384 and then capped by the driver: 100000 becomes
// 16384, and 8192 where the driver allows no more. The default of 4096 is capped in the same way,
// to 2048.
INSTANTIATE_TEST_SUITE_P(Settings, PreviewTextureLimitTest,
    ::testing::Values(LimitCase { "default", QVariant(), 16384, 4096 },
        LimitCase { "small limits become 512", QVariant(100), 16384, 512 },
        LimitCase { "512 itself", QVariant(512), 16384, 512 },
        LimitCase { "a limit in range", QVariant(1000), 16384, 1000 },
        LimitCase { "large limits become 16384", QVariant(100000), 32768, 16384 },
        LimitCase { "never above the driver", QVariant(100000), 8192, 8192 },
        LimitCase { "default above the driver", QVariant(), 2048, 2048 }),
    qv::test::NameFromWhat());

// A texture's staged load, stepped frame by frame, watched through a sampler.
class GLTexture2DTest : public qv::test::GLTest
{
protected:
    // Draws what `sampler` shows into a framebuffer of `size` with the screen program.
    QImage show(const Sampler &sampler, const QSize &size)
    {
        // The target is new for each call, so nothing of an earlier picture can show through.
        const FramebufferPtr target = makeFramebuffer(size);
        backend().copyFramebufferColorData(sampler, target);
        return glContext().readPixels(target);
    }

    // Compares the pixels with the first one and stops at the first difference. `color` is written
    // only when the result is true, so callers assert the result before using it. The image must
    // have at least one pixel.
    static bool isUniform(const QImage &image, QColor *color = nullptr)
    {
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != first)
                    return false;
        if (color)
            *color = image.pixelColor(0, 0);
        return true;
    }

    // Texel parameters of the texture bound to `unit`.
    GLint texParameter(int unit, GLenum name)
    {
        // The starting value of -1 is none of the filter or wrap constants, so a failed query
        // can't match. The unit stays active afterwards.
        GLint value = -1;
        gl().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl().glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // No blending between texels and no mipmaps, so the colours read back are texels of the base
    // level. A new object is made for each call, so a test can change its copy.
    static SamplerParamsPtr nearest()
    {
        auto params = sSamplerParams::create();
        params->filter = { TextureFilter::Nearest, TextureFilter::Nearest, TextureFilter::None };
        return params;
    }
};

// Staged loads without an upload thread: the render thread uploads the levels itself.
class StagedOnRenderThreadTest : public GLTexture2DTest
{
protected:
    // Turns the upload thread off for this fixture, which makes the order of steps repeatable.
    app::renderer::gl::GLBackend::eTextureUploads textureUploads() const override
    {
        return app::renderer::gl::GLBackend::eTextureUploads::OnRenderThread;
    }
};

// Upload steps until the texture is complete, waiting while it is made on the upload thread;
// the results in order, a run of waits counted once.
std::vector<int> stepsToCompletion(GLTexture2D &texture)
{
    // A result of 0 ends the load and 1 means waiting for the upload thread. Results of 1, 1, 2,
    // 1, 1, 0 come back as 1, 2, 1, 0.
    std::vector<int> steps;
    // After a minute the loop gives up. The last entry is then not 0, which is what the callers
    // test for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((steps.empty() || steps.back() != 0) && std::chrono::steady_clock::now() < deadline) {
        const int result = texture.uploadStep();
        if (result == 1) {
            // Gives the upload thread time to work, so this loop doesn't spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!steps.empty() && steps.back() == 1)
                continue;
        }
        steps.push_back(result);
    }
    return steps;
}

// The full path with an upload thread. How many waits occur depends on timing, so the test pins
// down the order of the results and not their number.
TEST_F(GLTexture2DTest, theUploadThreadMakesThePreviewThenTheFullImageWhichTheRenderThreadTakes)
{
    // Neighbouring pixels differ, while taking every fourth pixel both ways keeps x + y at one
    // parity. The 512 x 512 preview is thus one colour and the full image is not.
    const QImage checker = qv::test::makeImage(QSize(2048, 2048),
        [](int x, int y) { return (x + y) % 2 ? QColor(Qt::white) : QColor(Qt::black); });
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    Sampler sampler(texture);
    sampler.setParams(nearest());
    ASSERT_TRUE(backend().textureUploads());

    // Sets the image from a thread without an OpenGL context, as a loader does. It is joined at
    // once, so the steps below start from a known state.
    std::thread loader([&] { texture->setImage(checker, false); });
    loader.join();
    QColor shown;
    ASSERT_TRUE(isUniform(show(sampler, QSize(8, 8)), &shown));
    EXPECT_EQ(shown, QColor(127, 0, 255)) << "the default before the preview";

    // Waits while the preview is made, takes it, waits for the full image, takes it.
    std::vector<int> steps;
    // Steps until the stage changes, with a time limit so a stuck upload fails the test and
    // doesn't hang it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (texture->loadStage() == GLTexture2D::eLoadStage::ImageSet
        && std::chrono::steady_clock::now() < deadline)
        steps.push_back(texture->uploadStep());
    // The step that changed the stage took the preview, reported as 2. All the earlier ones must
    // have been waits.
    ASSERT_EQ(steps.back(), 2);
    EXPECT_TRUE(std::all_of(steps.begin(), steps.end() - 1, [](int step) { return step == 1; }));
    // While the preview is shown, the texture reports the preview's size and not that of the full
    // image.
    EXPECT_EQ(texture->size(), QSize(512, 512));
    ASSERT_TRUE(isUniform(show(sampler, QSize(64, 64)), &shown));
    // Which of the two colours appears depends on the pixels picked for the preview, so both are
    // accepted.
    EXPECT_TRUE(shown == QColor(Qt::white) || shown == QColor(Qt::black));

    // If the full texture is ready at the first call there is no wait, hence the two accepted
    // lists.
    const std::vector<int> rest = stepsToCompletion(*texture);
    EXPECT_TRUE(rest == std::vector<int> { 0 } || rest == (std::vector<int> { 1, 0 }))
        << "nothing done on the render thread until the texture is taken";
    EXPECT_EQ(texture->loadStage(), GLTexture2D::eLoadStage::Complete);
    EXPECT_TRUE(texture->hasMipmaps());
    // Drawn at its own size with nearest filtering, so one texel maps to one pixel and a misplaced
    // row or level shows.
    const QImage full = show(sampler, QSize(2048, 2048));
    saveArtifact(full.copy(0, 0, 64, 64), QStringLiteral("full"));
    EXPECT_EQ(full, checker.mirrored());
    // Runs the backend's deferred work first, so that an error raised there is caught by the check
    // below.
    backend().processPendingWork();
    EXPECT_FALSE(GLint(gl().glGetError()));
}

// Sets two images in a row with no step between them, so the first upload is replaced before the
// render thread could take it.
TEST_F(GLTexture2DTest, aReplacedUploadGivesWayToTheNewImage)
{
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    for (const QColor &colour : { QColor(Qt::blue), QColor(Qt::yellow) }) {
        QImage image(1536, 1024, QImage::Format_RGB888);
        image.fill(colour);
        texture->setImage(image, false);
    }
    Sampler sampler(texture);
    sampler.setParams(nearest());
    ASSERT_EQ(stepsToCompletion(*texture).back(), 0);
    QColor shown;
    ASSERT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
    // Only the image set last may appear, even if the first upload finished in the meantime.
    EXPECT_EQ(shown, QColor(Qt::yellow));
    // The first upload's texture, made for nobody, is freed on the upload thread.
    backend().textureUploads()->waitUntilIdle();
    // Comes after the wait, so the work the upload thread left for the render thread is complete
    // when it runs.
    backend().processPendingWork();
    EXPECT_FALSE(GLint(gl().glGetError()));
}

TEST_F(GLTexture2DTest, levelsTheUploadThreadCouldNotMakeGoUpFromTheRenderThread)
{
    // A stopped upload thread refuses the upload and hands the levels back.
    backend().textureUploads()->stop();
    const QImage checker = qv::test::makeImage(QSize(2048, 2048),
        [](int x, int y) { return (x + y) % 2 ? QColor(Qt::white) : QColor(Qt::black); });
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    // Set after the thread was stopped, so this load never gets help from it.
    texture->setImage(checker, false);
    // Preparing the image doesn't count as progress; nothing has been uploaded yet.
    EXPECT_DOUBLE_EQ(texture->loadProgress(), 0.0);
    Sampler sampler(texture);
    sampler.setParams(nearest());
    // The steps must still reach 0, with the render thread doing the uploads that were refused.
    ASSERT_EQ(stepsToCompletion(*texture).back(), 0);
    EXPECT_EQ(texture->loadStage(), GLTexture2D::eLoadStage::Complete);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(show(sampler, QSize(2048, 2048)), checker.mirrored());
    backend().processPendingWork();
    EXPECT_FALSE(GLint(gl().glGetError()));
}

TEST_F(StagedOnRenderThreadTest, aStagedLoadShowsTheDefaultThenThePreviewThenTheFullImage)
{
    // A one-pixel checkerboard: every halved level is one colour, level 0 is not.
    const QImage checker = qv::test::makeImage(QSize(2048, 2048),
        [](int x, int y) { return (x + y) % 2 ? QColor(Qt::white) : QColor(Qt::black); });
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    Sampler sampler(texture);
    sampler.setParams(nearest());

    std::thread loader([&] { texture->setImage(checker, false); });
    loader.join();
    EXPECT_EQ(texture->loadStage(), GLTexture2D::eLoadStage::ImageSet);
    // A set image alone doesn't make the texture valid: there is nothing to sample until a step
    // has run.
    EXPECT_FALSE(texture->isValid());
    QColor shown;
    ASSERT_TRUE(isUniform(show(sampler, QSize(8, 8)), &shown));
    // The backend's default colour stands in for a texture with nothing to show.
    EXPECT_EQ(shown, QColor(127, 0, 255));

    // Without an upload thread there is no wait: the first step uploads the whole preview.
    std::vector<int> steps { texture->uploadStep() };
    EXPECT_EQ(texture->size(), QSize(512, 512));
    const QImage preview = show(sampler, QSize(64, 64));
    saveArtifact(preview, QStringLiteral("preview"));
    ASSERT_TRUE(isUniform(preview, &shown));
    EXPECT_TRUE(shown == QColor(Qt::white) || shown == QColor(Qt::black));

    // The load takes 19 steps, so 40 leaves room and still ends a load that never completes. Until
    // the last step, the size must remain that of the preview.
    while (steps.back() != 0 && steps.size() < 40) {
        EXPECT_EQ(texture->size(), QSize(512, 512)) << "step " << steps.size();
        steps.push_back(texture->uploadStep());
    }
    // Preview, storage, levels 1 to 256 back to back, 512 and 1024 whole, 2048 in four strips
    // of 512 rows, done.
    EXPECT_EQ(
        steps, (std::vector<int> { 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 3, 2, 2, 2, 2, 0 }));
    // In the list above, the ten 3s after the preview are the storage and the nine levels of 1, 2,
    // 4 and so on up to 256. The four strips of 512 rows make up the 2048 rows of the base level.
    EXPECT_EQ(texture->loadStage(), GLTexture2D::eLoadStage::Complete);
    EXPECT_DOUBLE_EQ(texture->loadProgress(), 1.0);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(texture->size(), QSize(2048, 2048));

    const QImage full = show(sampler, QSize(2048, 2048));
    saveArtifact(full.copy(0, 0, 64, 64), QStringLiteral("full"));
    // Compares all the pixels, so a strip written to the wrong rows can't pass.
    EXPECT_EQ(full, checker.mirrored());
    backend().processPendingWork();
    EXPECT_FALSE(GLint(gl().glGetError()));
}

// A width of 1023 gets no preview, although the height is 4096; the next test's 1024 x 1024 image
// does get one.
TEST_F(StagedOnRenderThreadTest, aNarrowImageHasNoPreviewSoTheHintDefaultStandsIn)
{
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    QImage image(1023, 4096, QImage::Format_RGB888);
    image.fill(QColor(0, 200, 0));
    texture->setImage(image, false);
    Sampler sampler(texture);
    auto params = nearest();
    // The sampler's own texture takes the place of the backend's default while the real one isn't
    // ready.
    params->texture = backend().colorTexture(Qt::red);
    sampler.setParams(params);

    int steps = 0;
    // The checks run after each step that isn't the last, so a half-uploaded texture is never
    // shown.
    for (int result = texture->uploadStep(); result != 0; result = texture->uploadStep(), ++steps) {
        EXPECT_FALSE(texture->isValid());
        QColor shown;
        EXPECT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
        EXPECT_EQ(shown, QColor(Qt::red));
    }
    // Makes sure the loop did watch a load in progress and not one that ended at once.
    EXPECT_GT(steps, 3);
    EXPECT_TRUE(texture->isValid());
    QColor shown;
    EXPECT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
    EXPECT_EQ(shown, QColor(0, 200, 0));
}

// Replaces an image when its preview is on screen but its full version isn't loaded.
TEST_F(StagedOnRenderThreadTest, aNewImageKeepsShowingTheOldPreviewUntilItsLoadCompletes)
{
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    QImage first(1024, 1024, QImage::Format_RGB888);
    first.fill(Qt::blue);
    texture->setImage(first, false);
    // One step is enough to show the preview, because the render thread uploads it itself.
    texture->uploadStep(); // the preview
    QImage second(1024, 1024, QImage::Format_RGB888);
    second.fill(Qt::yellow);
    texture->setImage(second, false);
    Sampler sampler(texture);
    sampler.setParams(nearest());
    QColor shown;
    ASSERT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
    // The old preview stays in place of the default colour, so replacing an image causes no flash.
    EXPECT_EQ(shown, QColor(Qt::blue));
    // The steps now belong to the second image; what is left of the first load is dropped.
    while (texture->uploadStep() != 0) { }
    ASSERT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
    EXPECT_EQ(shown, QColor(Qt::yellow));
}

// Overlaps setImage on one thread with reads and upload steps on another. The calls in the loop
// have no expected values, since timing decides them; only the final state is checked.
TEST_F(StagedOnRenderThreadTest, loaderThreadsPrepareWhileTheRenderThreadReadsAndUploads)
{
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    // Both sides are above 1024, so the load is staged, and ARGB32 has to be converted to RGBA
    // during preparation.
    QImage image(1200, 1100, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    // Atomic, since one thread writes it while the other polls it.
    std::atomic<bool> done { false };
    std::thread loader([&] {
        for (int i = 0; i < 5; ++i)
            texture->setImage(image, false);
        // Set after the last setImage has returned, so the render loop runs alongside all five.
        done = true;
    });
    while (!done) {
        texture->isValid();
        texture->size();
        texture->glTexture();
        texture->uploadStep();
        backend().processPendingWork();
    }
    // The loader can't replace the image after this, so the steps that follow finish the last
    // load.
    loader.join();
    while (texture->uploadStep() != 0) { }
    backend().processPendingWork();
    // The full size, not the preview's, shows that the last load ran to its end.
    EXPECT_EQ(texture->size(), QSize(1200, 1100));
    Sampler sampler(texture);
    sampler.setParams(nearest());
    QColor shown;
    ASSERT_TRUE(isUniform(show(sampler, QSize(4, 4)), &shown));
    EXPECT_EQ(shown, QColor(10, 20, 30));
}

// Filters and wraps as a sampler gives them, with the OpenGL constants they should become. The
// filters are for minifying, magnifying and mipmaps, in that order; the wraps are for S, T and R.
struct BindCase
{
    const char *what;
    std::array<TextureFilter, 3> filter;
    std::array<TextureWrap, 3> wrap;
    bool framebuffer; // an attachment has no mipmaps
    GLint minFilter;
    GLint magFilter;
    std::array<GLint, 3> wraps;
};

void PrintTo(const BindCase &c, std::ostream *out) { *out << c.what; }

class BindSamplerTest : public GLTexture2DTest, public ::testing::WithParamInterface<BindCase>
{
};

TEST_P(BindSamplerTest, setsTheParametersOnTheBoundTexture)
{
    const BindCase &c = GetParam();
    // 6 x 5 differs from the texture's 8 x 8, so the returned size tells which of the two was
    // bound.
    const FramebufferPtr framebuffer = makeFramebuffer(QSize(6, 5));
    // The image's pixels are left unset, as the test reads only parameters and sizes.
    Sampler sampler = c.framebuffer
        ? Sampler(framebuffer, 0)
        : Sampler(backend().createTexture(QImage(8, 8, QImage::Format_RGB32)));
    auto params = sSamplerParams::create();
    params->filter = c.filter;
    params->wrap = c.wrap;
    sampler.setParams(params);
    // Unit 3 and not 0, so ignoring the unit argument would be noticed. The texture stays bound
    // there for the queries below.
    const QSize size = backend().bindSampler(sampler, 3, nullptr);
    EXPECT_EQ(size, c.framebuffer ? QSize(6, 5) : QSize(8, 8));
    EXPECT_EQ(texParameter(3, GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(texParameter(3, GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(texParameter(3, GL_TEXTURE_WRAP_S), c.wraps[0]);
    EXPECT_EQ(texParameter(3, GL_TEXTURE_WRAP_T), c.wraps[1]);
    EXPECT_EQ(texParameter(3, GL_TEXTURE_WRAP_R), c.wraps[2]);
}

constexpr auto Ne = TextureFilter::Nearest;
constexpr auto Li = TextureFilter::Linear;
constexpr auto No = TextureFilter::None;
constexpr auto Cl = TextureWrap::Clamp;
constexpr auto Re = TextureWrap::Repeat;

// OpenGL joins the first and third filter into one minifying constant, while the magnifying filter
// has no mipmap part. Nearest with linear mipmaps gives GL_NEAREST_MIPMAP_LINEAR. For an
// attachment the mipmap part is dropped, since a texture lacking the levels its filter needs is
// incomplete and can't be sampled properly.
INSTANTIATE_TEST_SUITE_P(Parameters, BindSamplerTest,
    ::testing::Values(
        BindCase { "nearest with linear mipmaps", { Ne, Li, Li }, { Re, Re, Re }, false,
            GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, { GL_REPEAT, GL_REPEAT, GL_REPEAT } },
        BindCase { "linear with nearest mipmaps", { Li, Ne, Ne }, { Cl, Re, Cl }, false,
            GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST,
            { GL_CLAMP_TO_EDGE, GL_REPEAT, GL_CLAMP_TO_EDGE } },
        BindCase { "no mipmaps asked", { Ne, Ne, No }, { Cl, Cl, Re }, false, GL_NEAREST,
            GL_NEAREST, { GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT } },
        BindCase { "an attachment drops linear mipmaps", { Li, Li, Li }, { Cl, Cl, Cl }, true,
            GL_LINEAR, GL_LINEAR, { GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE } },
        BindCase { "an attachment drops nearest mipmaps", { Ne, Li, Ne }, { Re, Re, Re }, true,
            GL_NEAREST, GL_LINEAR, { GL_REPEAT, GL_REPEAT, GL_REPEAT } }),
    qv::test::NameFromWhat());

// Goes through the reasons to refuse a sampler and compares the messages, which tell the cases
// apart.
TEST_F(GLTexture2DTest, bindingRefusesWhatItCannotSample)
{
    const auto errorOf = [&](const Sampler &sampler) {
        try {
            backend().bindSampler(sampler, 0, nullptr);
        } catch (const std::runtime_error &error) {
            return std::string(error.what());
        }
        // Reached when nothing was thrown; the text matches none of the expected messages, so the
        // comparison fails.
        return std::string("no error");
    };
    // Builds a sampler on a usable texture, so the filter or wrap under test is the only thing to
    // refuse. The wrap is set for the second direction alone, which shows that one is checked too.
    const auto withFilter = [&](std::array<TextureFilter, 3> filter, TextureWrap wrap) {
        Sampler sampler(backend().colorTexture(Qt::gray));
        auto params = sSamplerParams::create();
        params->filter = filter;
        params->wrap[1] = wrap;
        sampler.setParams(params);
        return sampler;
    };
    EXPECT_EQ(errorOf(Sampler()), "Sampler can not be empty.");
    EXPECT_EQ(errorOf(Sampler(std::make_shared<qv::test::FakeTexture>())),
        "GLImageProcessor recieved non-OpenGL texture.");
    // None is allowed for mipmaps, but not as the minifying or magnifying filter.
    EXPECT_EQ(errorOf(withFilter({ No, Li, No }, Re)),
        "Unsupported TextureFilter mode provided (Min filter).");
    EXPECT_EQ(errorOf(withFilter({ Li, No, No }, Re)),
        "Unsupported TextureFilter mode provided (Mag filter).");
    EXPECT_EQ(errorOf(withFilter({ Li, Li, No }, TextureWrap(2))),
        "Unsupported TextureWrap mode provided.");
    // This framebuffer has attachment 0 alone, so index 1 is the first one missing.
    EXPECT_EQ(errorOf(Sampler(makeFramebuffer(QSize(2, 2)), 1)),
        "Framebuffer has no colour attachment 1.");
}

struct PixelDataCase
{
    const char *what;
    ePixelFormat format;
    std::vector<float> texels; // 3 x 2 texels of the format's channels
    std::vector<glm::vec4> expected; // as sampled, top row of the framebuffer first
};

void PrintTo(const PixelDataCase &c, std::ostream *out) { *out << c.what; }

class PixelDataTest : public GLTexture2DTest, public ::testing::WithParamInterface<PixelDataCase>
{
};

// Three texels make RGB rows of 9 bytes and R8 rows of 3. OpenGL's default unpacking expects rows
// to start at multiples of 4 bytes, so without another alignment the second row would be read from
// the wrong place.
TEST_P(PixelDataTest, uploadsTightRowsInTheGivenFormat)
{
    const PixelDataCase &c = GetParam();
    const bool isFloat = c.format == ePixelFormat::RGBFloat || c.format == ePixelFormat::RGBAFloat;
    // Float cases go beyond 1, which no byte holds: only the 8-bit formats are given bytes.
    std::vector<unsigned char> bytes;
    // Adding a half before the cast rounds to the nearest byte: 1 becomes 255 and 0 stays 0.
    if (!isFloat)
        for (const float value : c.texels)
            bytes.push_back((unsigned char)(value * 255.f + 0.5f));
    const TexturePtr texture = backend().createTexture();
    texture->setPixelData(3, 2, c.format,
        isFloat ? static_cast<const void *>(c.texels.data())
                : static_cast<const void *>(bytes.data()));
    EXPECT_EQ(texture->size(), QSize(3, 2));

    // A float target, since an 8-bit one would clamp values such as 8 or -4 before they could be
    // compared.
    auto format = backend().createFramebufferFormat();
    format->setPixelFormat(ePixelFormat::RGBAFloat);
    const FramebufferPtr target = backend().createFramebuffer(QSize(3, 2), nullptr, format);
    Sampler sampler(texture);
    sampler.setParams(nearest());
    backend().copyFramebufferColorData(sampler, target);
    const qv::test::sFloatPixels pixels = glContext().readFloatPixels(target);
    for (int i = 0; i < 6; ++i) {
        // Index 4 is the second pixel of the second row: 4 % 3 is 1 and 4 / 3 is 1.
        const glm::vec4 &value = pixels.at(i % 3, i / 3);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(value[channel], c.expected[size_t(i)][channel], 1.f / 512.f)
                << "texel " << i << " channel " << channel;
    }
}

// The row uploaded first ends up at the bottom, so the expected lists start with the second half
// of the texels. In the RGB case red, green and blue come first in the data and last in the
// result. Absent colour channels read as 0 and an absent alpha as 1.
INSTANTIATE_TEST_SUITE_P(Formats, PixelDataTest,
    ::testing::Values(PixelDataCase { "RGB", ePixelFormat::RGB,
                          { 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1 },
                          { { 1, 1, 0, 1 }, { 0, 1, 1, 1 }, { 1, 0, 1, 1 }, { 1, 0, 0, 1 },
                              { 0, 1, 0, 1 }, { 0, 0, 1, 1 } } },
        PixelDataCase { "RGBA", ePixelFormat::RGBA,
            { 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1 },
            { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, { 1, 0, 1, 1 }, { 1, 0, 0, 0 }, { 0, 1, 0, 1 },
                { 0, 0, 1, 0 } } },
        PixelDataCase { "RGB float", ePixelFormat::RGBFloat,
            { 2.5f, -1, 0, 0, 0.125f, 0, 0, 0, 8, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0 },
            { { 1, 1, 1, 1 }, { 0.5f, 0.5f, 0.5f, 1 }, { 0, 0, 0, 1 }, { 2.5f, -1, 0, 1 },
                { 0, 0.125f, 0, 1 }, { 0, 0, 8, 1 } } },
        PixelDataCase { "RGBA float", ePixelFormat::RGBAFloat,
            { 1, 2, 3, 4, 0, 0, 0, 0, -1, -2, -3, -4, 0.25f, 0.5f, 0.75f, 1, 9, 9, 9, 9, 0, 1, 0,
                1 },
            { { 0.25f, 0.5f, 0.75f, 1 }, { 9, 9, 9, 9 }, { 0, 1, 0, 1 }, { 1, 2, 3, 4 },
                { 0, 0, 0, 0 }, { -1, -2, -3, -4 } } },
        PixelDataCase { "R8", ePixelFormat::R8, { 1, 0, 1, 0, 1, 0 },
            { { 0, 0, 0, 1 }, { 1, 0, 0, 1 }, { 0, 0, 0, 1 }, { 1, 0, 0, 1 }, { 0, 0, 0, 1 },
                { 1, 0, 0, 1 } } }),
    qv::test::NameFromWhat());

TEST_F(GLTexture2DTest, anUnknownPixelFormatIsRefused)
{
    const TexturePtr texture = backend().createTexture();
    // Four bytes are enough for one texel, so the format is the only thing wrong with the call.
    const unsigned char data[4] = {};
    try {
        texture->setPixelData(1, 1, ePixelFormat(5), data);
        FAIL() << "uploaded";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Unsupported Framebuffer pixel format.");
    }
    // The refusal comes before the texture is filled, so it must not count as valid afterwards.
    EXPECT_FALSE(texture->isValid());
}

// An OpenEXR image of one row: pure red, then pure blue, both in linear RGB.
QByteArray redThenBlueExr()
{
    // Two pixels wide and one high, with three floats to a pixel.
    FIBITMAP *bitmap = FreeImage_AllocateT(FIT_RGBF, 2, 1);
    auto *row = reinterpret_cast<FIRGBF *>(FreeImage_GetScanLine(bitmap, 0));
    row[0] = { 1.f, 0.f, 0.f };
    row[1] = { 0.f, 0.f, 1.f };
    FIMEMORY *stream = FreeImage_OpenMemory();
    // Stores 32-bit floats in place of the default half floats, without compression.
    FreeImage_SaveToMemory(FIF_EXR, bitmap, stream, EXR_FLOAT | EXR_NONE);
    BYTE *data = nullptr;
    DWORD size = 0;
    // The pointer leads into the stream's own memory and is valid only while the stream is open.
    FreeImage_AcquireMemory(stream, &data, &size);
    // This constructor copies the bytes, which has to happen before the stream is closed.
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(bitmap);
    return bytes;
}

// First sends a file through the loader and checks its colours, then uploads a texel directly and
// checks the wrap modes the upload sets.
TEST_F(GLTexture2DTest, aFloatImageKeepsItsColoursAndRangeAndWrapsAlongS)
{
    ImageLoader loader;
    loader.Load(redThenBlueExr());
    ASSERT_EQ(loader.width(), 2);
    const auto texture = backend().createTexture(loader);
    // The texture made from this float image has only its base level.
    EXPECT_FALSE(texture->hasMipmaps());

    auto format = backend().createFramebufferFormat();
    format->setPixelFormat(ePixelFormat::RGBAFloat);
    const FramebufferPtr target = backend().createFramebuffer(QSize(2, 1), nullptr, format);
    Sampler sampler(texture);
    sampler.setParams(nearest());
    backend().copyFramebufferColorData(sampler, target);
    const qv::test::sFloatPixels pixels = glContext().readFloatPixels(target);
    // Red must still be on the left and blue on the right, so swapped channels or mirrored pixels
    // would both show.
    EXPECT_NEAR(pixels.at(0, 0).r, 1.f, 1e-3f);
    EXPECT_NEAR(pixels.at(0, 0).b, 0.f, 1e-3f);
    EXPECT_NEAR(pixels.at(1, 0).b, 1.f, 1e-3f);
    EXPECT_NEAR(pixels.at(1, 0).r, 0.f, 1e-3f);

    // One RGBA texel, with values above 1 as float images can have.
    const float panorama[] = { 0.5f, 2.f, 4.f, 1.f };
    const auto direct = std::dynamic_pointer_cast<GLTexture2D>(backend().createTexture());
    direct->setFloatImage(panorama, 1, 1, false);
    // Bound without a sampler, so the parameters read are those set by the upload itself.
    gl().glBindTexture(GL_TEXTURE_2D, direct->glTexture());
    GLint wrapS = 0;
    GLint wrapT = 0;
    gl().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    gl().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    // Repeating along S joins the left and right edges of the image, while clamping along T keeps
    // the top from blending with the bottom.
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
}

// The tests' tier override picks the profiles a hardware driver would get, but a software
// rasteriser's anisotropic filter has no bound on its cost next to a face seen edge-on: whatever
// tier the override names, textures made on it sample without anisotropy. CTest runs these on
// llvmpipe and on softpipe.
class SoftwareAnisotropyTest : public qv::test::GLTest,
                               public ::testing::WithParamInterface<const char *>
{
protected:
    // Sets the context up at the tier given by the parameter; null stands for no override.
    void SetUp() override { setUpAtTier(GetParam()); }
};

TEST_P(SoftwareAnisotropyTest, texturesSampleWithoutAnisotropyWhateverTheTier)
{
    // The probed tier still has to be the software one, whatever the override says. On a hardware
    // driver the test stops here.
    ASSERT_EQ(backend().capabilities().probedTier, eHardwareTier::Software);
    const auto texture = std::dynamic_pointer_cast<GLTexture2D>(
        backend().createTexture(QImage(8, 8, QImage::Format_RGB32)));
    gl().glBindTexture(GL_TEXTURE_2D, texture->glTexture());
    // Starts at 0, which is no valid anisotropy, so a query that fails can't pass for the expected
    // 1.
    GLfloat anisotropy = 0.f;
    gl().glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // A maximum of 1 means no anisotropic filtering.
    EXPECT_EQ(anisotropy, 1.f) << "tier " << int(backend().hardwareTier());
}

INSTANTIATE_TEST_SUITE_P(
    Tiers, SoftwareAnisotropyTest, ::testing::Values(nullptr, "0", "1", "2"), [](const auto &tier) {
        // The null parameter is tested first, because a std::string can't be made from a null
        // pointer. The names become "probed" and "override0" to "override2".
        return tier.param ? std::string("override") + tier.param : std::string("probed");
    });

TEST_F(GLTexture2DTest, texturesNotUsedCountIdleTime)
{
    const TexturePtr texture = backend().createTexture(QImage(2, 2, QImage::Format_RGB32));
    texture->isValid();
    // Asked right after the texture was made and queried, so the idle time must still be under a
    // second.
    EXPECT_LT(texture->idleMilliseconds(), 1000);
    // A texture created from an image in one call has no stages left, so its progress is already
    // full.
    EXPECT_DOUBLE_EQ(texture->loadProgress(), 1.0);
    EXPECT_GE(app::renderer::gl::textureLimits().maxTextureSize, 1024);
}

} // namespace
