// The folded pizza box sample on llvmpipe, half folded and folded, on "Low", "Medium" and "High"
// (Hardware tier), seen from above and from below at 768 x 768: no speck of the background shows
// through the seams where triangles meet (panels, their hinge strips, the holes in them). Its
// board's inner face is hidden, so that a gap in the outer face lets the background through instead
// of the inner face; the pictures are left in build/test-artifacts/.
#include "app/model/Camera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/ISurface3D.h"
#include "tests/app/renderer/PreviewHarness.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHelpers.h"

#include <QOpenGLFramebufferObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace app::renderer;

namespace {

constexpr int kSeamFrameSide = 768;
// No surface of the box comes near it.
const QColor kBackground(255, 0, 255);

struct SeamCase
{
    const char *what;
    int profile; // 0 "High", 1 "Medium", 2 "Low"
    const char *tier; // the tier override; null for the probed tier (Software on llvmpipe)
    int samples;
    double progress;
};

void PrintTo(const SeamCase &c, std::ostream *out) { *out << c.what; }

bool isBackground(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - kBackground.red()) <= 2 && c.green() <= 2
        && std::abs(c.blue() - kBackground.blue()) <= 2;
}

// The board's cut edges are drawn in the tan of its side image; its faces are greys.
bool isBoardEdge(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return !isBackground(image, x, y) && c.red() - c.blue() > 24;
}

bool nearBoardEdge(const QImage &image, const QPoint &p)
{
    for (int y = std::max(0, p.y() - 2); y <= std::min(image.height() - 1, p.y() + 2); ++y)
        for (int x = std::max(0, p.x() - 2); x <= std::min(image.width() - 1, p.x() + 2); ++x)
            if (isBoardEdge(image, x, y))
                return true;
    return false;
}

// What a crack between two triangles that should meet leaves: a speck of background, one or two
// pixels with the box's faces all around, no board edge near. The box's own openings (slots,
// the vent, notches, two flaps nearly meeting) are larger or lined with the board's edges.
int cracks(const QImage &image)
{
    constexpr int kSpeck = 2; // pixels
    std::vector<bool> seen(std::size_t(image.width()) * std::size_t(image.height()), false);
    const auto visit = [&](const QPoint &p) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= image.width() || p.y() >= image.height())
            return false;
        const std::size_t i = std::size_t(p.y()) * std::size_t(image.width()) + std::size_t(p.x());
        if (seen[i] || !isBackground(image, p.x(), p.y()))
            return false;
        seen[i] = true;
        return true;
    };
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!visit(QPoint(x, y)))
                continue;
            // The whole patch of background this pixel is in.
            std::vector<QPoint> patch { QPoint(x, y) };
            bool open = false; // reaching the picture's border
            for (std::size_t next = 0; next < patch.size(); ++next) {
                const QPoint p = patch[next];
                open |= p.x() == 0 || p.y() == 0 || p.x() + 1 == image.width()
                    || p.y() + 1 == image.height();
                for (const QPoint step :
                    { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) })
                    if (visit(p + step))
                        patch.push_back(p + step);
            }
            if (open || int(patch.size()) > kSpeck)
                continue;
            if (std::none_of(patch.begin(), patch.end(),
                    [&](const QPoint &p) { return nearBoardEdge(image, p); }))
                ++count;
        }
    }
    return count;
}

class CreaseSeamTest : public qv::test::GLTest, public ::testing::WithParamInterface<SeamCase>
{
protected:
    void SetUp() override
    {
        setUpAtTier(GetParam().tier);
        if (HasFatalFailure())
            return;

        document = qv::test::documentWithSample(QStringLiteral("30x30 Pizza Box"));
        element = qv::test::onlyElement(*document);
        ASSERT_TRUE(element);
        ASSERT_TRUE(qv::test::foldAfter(
            *document, element, [&] { element->set_animation(GetParam().progress); }));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        sceneParams->set_drawGrid(false);
        sceneParams->set_backgroundFrom(kBackground);
        sceneParams->set_backgroundTo(kBackground);
        ASSERT_TRUE(qv::test::aimAtFoldedElement(*document, element));

        harness = std::make_unique<qv::test::PreviewHarness>(backendPtr(), GetParam().profile);
        harness->scene->setDocument(document.get());
        QOpenGLFramebufferObjectFormat format = gl::GLBackend::defaultFramebufferFormat();
        format.setSamples(GetParam().samples);
        fbo = std::make_shared<QOpenGLFramebufferObject>(kSeamFrameSide, kSeamFrameSide, format);
        target = std::make_shared<gl::GLFramebuffer>(fbo);
    }

    void TearDown() override
    {
        harness.reset();
        target.reset();
        fbo.reset();
        GLTest::TearDown();
    }

    QImage frameFrom(float yaw, float pitch)
    {
        const auto camera = sceneParams->submodel<app::model::Camera>("camera");
        app::model::sCameraInfo pose = *camera->cameraInfo();
        const app::model::sCameraInfo aimed = pose;
        pose.yaw = yaw;
        pose.pitch = pitch;
        camera->setCamera(pose);
        // The preview's camera glides to the pose; the harness's clock jumps past the glide.
        harness->camera->followDocument(QuorvelDocumentCamera(camera));
        harness->clock->advance(std::chrono::seconds(10));
        harness->synchronize(sceneParams, false);
        if (const auto model = harness->scene->modelOf(element.get()))
            model->surface(QuorvelModel3D::Back)->setVisible(false);
        harness->render(target, sceneParams);
        EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
        camera->setCamera(aimed);
        return fbo->toImage();
    }

    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    std::unique_ptr<qv::test::PreviewHarness> harness;
    std::shared_ptr<QOpenGLFramebufferObject> fbo;
    FramebufferPtr target;
};

// The preview's first view, views from above at the box's corners and views from below.
const std::pair<float, float> kViews[] = { { 75.0f, 30.0f }, { 30.0f, 35.0f }, { 210.0f, 35.0f },
    { 75.0f, -30.0f }, { 255.0f, -30.0f } };

TEST_P(CreaseSeamTest, noBackgroundPixelShowsThroughASeam)
{
    for (const auto &[yaw, pitch] : kViews) {
        const QImage picture = frameFrom(yaw, pitch);
        const std::string view
            = "yaw " + std::to_string(int(yaw)) + ", pitch " + std::to_string(int(pitch));
        saveArtifact(picture,
            QStringLiteral("yaw%1-pitch%2").arg(int(yaw)).arg(int(pitch)).replace('-', 'm'));
        EXPECT_EQ(cracks(picture), 0) << view;
        int box = 0;
        for (int y = 0; y < kSeamFrameSide; ++y)
            for (int x = 0; x < kSeamFrameSide; ++x)
                box += isBackground(picture, x, y) ? 0 : 1;
        EXPECT_GT(box, kSeamFrameSide * kSeamFrameSide / 40) << view << ": the box is in view";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, CreaseSeamTest,
    ::testing::Values(SeamCase { "low half folded", 2, nullptr, 0, 0.5 },
        SeamCase { "low folded", 2, nullptr, 0, 1.0 },
        SeamCase { "medium half folded", 1, "0", 0, 0.5 },
        SeamCase { "medium folded", 1, "0", 0, 1.0 },
        SeamCase { "high half folded", 0, "0", 4, 0.5 },
        SeamCase { "high folded", 0, "0", 4, 1.0 }),
    qv::test::NameFromWhat());

} // namespace
