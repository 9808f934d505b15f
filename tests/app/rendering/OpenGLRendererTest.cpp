// The built-in renderer on llvmpipe with a real preview engine as the preview host's: its image
// is the preview's own offscreen frame of the same size and camera, at any asked size, with a
// transparent background when asked, saved to files and the clipboard; the log and progress of
// a render; no preview engine; a stop while the models are computed or before the OpenGL work
// began; and the silhouette that vantrel-standin draws of the same scene.
#include "app/rendering/opengl/Renderer.h"
#include "tests/support/Patience.h"

#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/rendering/vantrel/Renderer.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/app/renderer/support/TestPreviewHost.h"
#include "tests/app/rendering/RenderRecorder.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QOpenGLFramebufferObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using app::rendering::opengl::Renderer;

namespace {

const QColor kFrom(200, 40, 40);
const QColor kTo(40, 40, 200);

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
}

// The pizza box folded and in view, drawn by a preview engine that has shown one frame.
class OpenGLRendererTest : public qv::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        app::settings()->set(QString::fromLatin1(app::renderer::VisualsController::kProfileKey), 2);
        app::settings()->set(QStringLiteral("SmoothCamera"), false);
        document = qv::test::emptyDocument();
        ASSERT_TRUE(qv::test::foldSampleInto(document, QStringLiteral("30x30 Pizza Box")));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        sceneParams->set_drawGrid(false);
        sceneParams->set_backgroundFrom(kFrom);
        sceneParams->set_backgroundTo(kTo);

        host.manager = std::make_shared<app::renderer::PreviewManager>(
            [] { return std::nullopt; }, std::make_shared<qv::test::ManualClock>());
        host.manager->scene()->setDocument(document.get());
        host.manager->synchronize(sceneParams, false);
    }

    void TearDown() override
    {
        host.manager.reset();
        GLTest::TearDown();
    }

    // The preview engine's own offscreen frame.
    QImage previewFrame(const QSize &size, bool transparent)
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setSamples(4);
        QOpenGLFramebufferObject framebuffer(size, format);
        host.manager->prepareOffscreen(sceneParams, transparent);
        host.manager->render(
            std::make_shared<app::renderer::gl::GLFramebuffer>(&framebuffer), sceneParams);
        return framebuffer.toImage().convertToFormat(QImage::Format_ARGB32);
    }

    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    qv::test::TestPreviewHost host;
};

struct ImageCase
{
    const char *what;
    int width;
    int height;
    bool transparent;
    const char *suffix; // of the output file; null: the clipboard instead
    int tolerance; // the largest mean channel difference to the preview's frame
};

void PrintTo(const ImageCase &c, std::ostream *out) { *out << c.what; }

class BuiltInImageTest : public OpenGLRendererTest, public ::testing::WithParamInterface<ImageCase>
{
};

TEST_P(BuiltInImageTest, isThePreviewsOffscreenFrame)
{
    const ImageCase &c = GetParam();
    QGuiApplication::clipboard()->clear();
    const QString output
        = qv::test::privateRoot() + QStringLiteral("/built-in.") + QString::fromLatin1(c.suffix);
    Renderer renderer(document);
    renderer.setWidth(c.width);
    renderer.setHeight(c.height);
    renderer.setTransparent(c.transparent);
    renderer.setFile(c.suffix != nullptr);
    renderer.setClipboard(c.suffix == nullptr);
    renderer.setOutput(c.suffix ? output : QString());
    qv::test::RenderRecorder recorder(renderer);
    renderer.start();
    ASSERT_TRUE(recorder.waitDone()) << recorder.lines().join('\n').toStdString();

    QStringList expected { QStringLiteral("Rendering resolution: %1x%2").arg(c.width).arg(c.height),
        "Rendering passes: 32", "OpenGL renderer started", "Waiting for 3D models to be processed.",
        "Rendering finished successfully", "", "RENDERING FINISHED, SAVING RESULTS", "" };
    if (c.suffix)
        expected << "Saving image to '" + output + "'...";
    else
        expected << "Copying image to clipboard...";
    expected << "   - done";
    EXPECT_EQ(recorder.lines(), expected);
    EXPECT_EQ(recorder.progress(), (std::vector<double> { 0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 1.0 }));

    // The clipboard is set on this thread once the event loop gets to it.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return c.suffix || !QGuiApplication::clipboard()->image().isNull(); },
        qv::test::kPatienceMs));
    const QImage image = c.suffix
        ? QImageReader(output).read().convertToFormat(QImage::Format_ARGB32)
        : QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(renderer.image().size(), QSize(c.width, c.height));
    const QImage reference = previewFrame(image.size(), c.transparent);
    saveArtifact(image, QString::fromLatin1(c.what));
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += channelDistance(image.pixel(x, y), reference.pixel(x, y));
    EXPECT_LE(double(sum) / (double(image.width()) * image.height()), c.tolerance);

    // The box is drawn; a transparent background stays alpha 0 all round it.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    EXPECT_GT(opaque, image.width() * image.height() / 50);
    if (c.transparent) {
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(x, image.height() - 1)), 0);
        }
        EXPECT_LT(opaque, image.width() * image.height());
    } else {
        EXPECT_EQ(opaque, image.width() * image.height());
    }
}

INSTANTIATE_TEST_SUITE_P(Images, BuiltInImageTest,
    ::testing::Values(ImageCase { "png", 320, 240, false, "png", 1 },
        ImageCase { "jpeg", 320, 240, false, "jpg", 6 },
        ImageCase { "full_hd_transparent", 1920, 1080, true, "png", 1 },
        ImageCase { "clipboard", 200, 300, false, nullptr, 1 }),
    qv::test::NameFromWhat());

TEST_F(OpenGLRendererTest, withoutAPreviewEngineTheRenderFails)
{
    host.manager.reset();
    Renderer renderer(document);
    qv::test::RenderRecorder recorder(renderer);
    renderer.start();
    EXPECT_FALSE(recorder.waitDone());
    const QStringList lines = recorder.lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "OpenGL renderer started");
    EXPECT_TRUE(lines[3].startsWith("Error: ")) << lines[3].toStdString();
}

struct StopCase
{
    const char *what;
    bool slowModels; // the stop comes while the models are computed
    bool destroy; // the renderer is destroyed instead of stopped
};

void PrintTo(const StopCase &c, std::ostream *out) { *out << c.what; }

class BuiltInStopTest : public OpenGLRendererTest, public ::testing::WithParamInterface<StopCase>
{
};

// A stop while the models are computed, or before the OpenGL work began, ends the render at
// once with done(false) and no line after the wait's.
TEST_P(BuiltInStopTest, endsTheRenderWithoutAnImage)
{
    const StopCase &c = GetParam();
    auto asked = std::make_shared<std::atomic<bool>>(false);
    auto renderer = std::make_unique<Renderer>(document, [&](const auto &) {
        return [asked, slow = c.slowModels] {
            *asked = true;
            return slow;
        };
    });
    qv::test::RenderRecorder recorder(*renderer);
    renderer->start();
    // Without slow models the render goes on to hand its OpenGL work to this thread, which
    // is busy in the stop: the work never begins. The wait handles no events, or the work
    // could run inside it.
    QElapsedTimer waited;
    waited.start();
    while (!asked->load() && waited.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(asked->load());
    QElapsedTimer timer;
    timer.start();
    if (c.destroy)
        renderer.reset();
    else
        renderer->stop();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(recorder.ends(), std::vector<bool> { false });
    const QStringList lines = recorder.lines();
    EXPECT_EQ(lines.mid(2),
        QStringList({ "OpenGL renderer started", "Waiting for 3D models to be processed." }));
    if (renderer) {
        EXPECT_FALSE(renderer->running());
        EXPECT_EQ(renderer->image().pixelColor(0, 0), QColor(Qt::white));
    }
    // Work that was dropped never runs.
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Stops, BuiltInStopTest,
    ::testing::Values(StopCase { "while_the_models_are_computed", true, false },
        StopCase { "before_the_gl_work_began", false, false },
        StopCase { "destroyed_while_the_models_are_computed", true, true }),
    qv::test::NameFromWhat());

// vantrel-standin draws the scene it is handed with the document's camera: its outline of
// the box matches the built-in renderer's.
TEST_F(OpenGLRendererTest, theStandInsSilhouetteMatchesTheBuiltInOne)
{
    const QString apps = qv::test::privateRoot() + QStringLiteral("/apps");
    const QString macos = apps + QStringLiteral("/Vantrel 5.app/Contents/MacOS");
    QDir().mkpath(macos);
    QFile::link(QStringLiteral(QV_VANTREL_STANDIN), macos + QStringLiteral("/Vantrel"));
    app::settings()->set(
        QString::fromLatin1(app::rendering::vantrel::Renderer::kPathSetting), apps);

    auto picture = [](app::rendering::BaseRenderer &renderer) {
        renderer.setWidth(320);
        renderer.setHeight(240);
        renderer.setTransparent(true);
        qv::test::RenderRecorder recorder(renderer);
        renderer.start();
        EXPECT_TRUE(recorder.waitDone()) << recorder.lines().join('\n').toStdString();
        return renderer.image().convertToFormat(QImage::Format_ARGB32);
    };
    Renderer builtIn(document);
    app::rendering::vantrel::Renderer external(document);
    const QImage ours = picture(builtIn);
    const QImage theirs = picture(external);
    saveArtifact(ours, QStringLiteral("built-in"));
    saveArtifact(theirs, QStringLiteral("stand-in"));
    ASSERT_EQ(ours.size(), theirs.size());

    int inside = 0;
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const bool a = qAlpha(ours.pixel(x, y)) > 128;
            const bool b = qAlpha(theirs.pixel(x, y)) > 128;
            inside += a ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
    EXPECT_GT(inside, 2000);
    EXPECT_LT(differing, inside / 20) << differing << " of " << inside;
}

} // namespace
