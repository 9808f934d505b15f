/*
 * Takes a sample from its resource file to a drawn preview frame. A sample is pulled into a
 * document, the geometry service folds its element while the test waits, and the document camera
 * is aimed at the folded bounds. The harness then draws in two steps: synchronize picks and
 * prepares a pipeline and brings the scene's textures up to date, and render draws with what it
 * left behind, so synchronize must come first. The fixture ties both halves together and releases
 * its GPU objects before the context goes.
 */
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/Patience.h"

#include "app/common/ImageLoader.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererModern.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/RendererXRay.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/Node3DBase.h"
#include "tests/support/ManualClock.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QFile>
#include <QOpenGLFramebufferObject>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>

using namespace app::renderer;

namespace qv::test {

// The clock is declared before the camera in the class, so it is already built when the camera
// receives it. The motion controller gets the same clock, which keeps both on one time.
PreviewHarness::PreviewHarness(std::shared_ptr<gl::GLBackend> glBackend, int profileIndex)
    : backend(std::move(glBackend))
    , clock(std::make_shared<ManualClock>())
    , scene(std::make_shared<QuorvelScene>())
    , camera(std::make_shared<QuorvelCamera>(clock))
    , environment(std::make_shared<QuorvelEnvironment>())
{
    // The root node takes the scene's shared pointer, so it can be made only after the scene
    // exists.
    scene->setRoot(std::make_shared<RootNode>(scene));
    camera->setMotionController(std::make_shared<CameraMotionControllerReactive>(clock));

    const RendererProfilePtr preset = RendererProfile::profilePreset(profileIndex);
    const VisualProfilePtr visual = VisualProfile::makeDefault();
    xrayPipeline = std::make_shared<RendererXRay>(preset, visual);
    if (preset->rendererKind == RendererProfile::Modern)
        mainPipeline = std::make_shared<RendererModern>(preset, visual);
    else
        mainPipeline = std::make_shared<RendererFlat>(preset, visual);
    // An unsupported preset is recorded as a failure, but the harness is still constructed.
    EXPECT_TRUE(mainPipeline->isSupported(backend)) << "preset " << profileIndex;
}

PreviewHarness::~PreviewHarness() = default;

void PreviewHarness::synchronize(
    const std::shared_ptr<app::model::SceneParams> &sceneParams, bool reload)
{
    std::shared_ptr<RendererQuorvelBase> chosen = mainPipeline;
    std::shared_ptr<RendererQuorvelBase> other = xrayPipeline;
    // After the swap `chosen` is the X-ray pipeline and `other` the main one.
    if (sceneParams->schematicMode())
        std::swap(chosen, other);
    chosen->setup(backend);
    // Also true on the first call, when no pipeline is active yet, so the scene learns of its
    // first renderer here. On a later change the pipeline left behind gives up its resources.
    if (chosen != activePipeline) {
        other->releaseResources();
        scene->onRendererChanged(chosen);
    }
    activePipeline = chosen;

    // Loaded on the first call and reused after that, even when `reload` is set.
    if (!m_environmentTexture) {
        QFile file(QStringLiteral(":/textures/env.exr"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        ImageLoader image;
        image.Load(file.readAll());
        m_environmentTexture = backend->createTexture(image);
    }
    scene->onBackendChanged(backend, reload);
    backend->processPendingWork();
    // Every artwork is on its texture before the frame.
    backend->textureLoader()->finishAll();
}

// Uses the active pipeline and the environment texture that synchronize set; before the first
// synchronize the pipeline is null.
void PreviewHarness::render(
    const FramebufferPtr &target, const std::shared_ptr<app::model::SceneParams> &sceneParams)
{
    environment->setOffscreen(false);
    environment->setTransparentBackground(false);
    environment->setDrawGrid(sceneParams->drawGrid());
    environment->setShowDieline3D(sceneParams->showDieline3D());
    environment->setTexture(m_environmentTexture);
    camera->setSmoothing(true);

    auto params = std::make_shared<sRenderingParams>();
    params->renderer = activePipeline;
    params->backend = backend;
    params->target = target;
    params->scene = scene;
    params->camera = camera;
    params->environment = environment;
    // The pipeline takes over the scene parameters before it draws, so a change to them since the
    // last frame shows in this one.
    activePipeline->updateFromScene(sceneParams);
    activePipeline->render(params);
}

std::shared_ptr<app::model::QuorvelDocument> emptyDocument()
{
    // The model types are registered before the document that is built from them.
    app::model::registerModelTypes();
    return std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
}

std::shared_ptr<app::model::QuorvelDocument> documentWithSample(const QString &sampleName)
{
    auto document = emptyDocument();
    pullSample(document, sampleName);
    return document;
}

void pullSample(
    const std::shared_ptr<app::model::QuorvelDocument> &document, const QString &sampleName)
{
    app::dieline::DielineManager manager([document] { return document; },
        { { app::dieline::eProviderType::JSON,
            [] { return std::make_shared<app::dieline::json::JSONDataProvider>(); } } });
    auto *operation = manager.prepareOperation(nullptr);
    bool done = false;
    // Connected before the pull starts, so that a signal sent during the pull is caught.
    QObject::connect(operation, &app::dieline::LongOperation::done, [&done] { done = true; });
    manager.pull(operation,
        app::dieline::DielineId(QStringLiteral("qrcjson:///samples/%1.json").arg(sampleName)));
    // No event loop runs between the pull and this check, so the pull has to finish within the
    // call. That also lets the manager and the operation end with this function.
    EXPECT_TRUE(done);
    delete operation;
}

std::shared_ptr<app::model::QuorvelElement> onlyElement(app::model::QuorvelDocument &document)
{
    const toolbox::qt::model::SubmodelsList *list = document.model()->elementsList();
    EXPECT_EQ(list->count(), 1);
    // Null when the list's first entry is of another type.
    return std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(0));
}

// The connection is made before `change` runs so that its signal can't be missed. With an empty
// `change` the wait is for a publication still to come; one sent before this call doesn't count.
bool foldAfter(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element, const std::function<void()> &change)
{
    bool published = false;
    const QMetaObject::Connection connection = QObject::connect(&document,
        &app::model::QuorvelDocument::geometryChanged,
        [&](const app::model::QuorvelElement *changed) { published |= changed == element.get(); });
    const std::shared_ptr<app::model::GeometryManager> manager = document.geometryManager();
    if (change)
        change();
    const bool ok = qv::test::waitUntil(
        [&] {
            const auto [snapshot, computing] = manager->snapshot(element, false);
            // A snapshot alone could be the one from before the change, and a publication alone
            // could be followed by another computation. Together the three conditions mean new
            // geometry has arrived and none is under way.
            return published && snapshot && !computing;
        },
        qv::test::kPatienceMs);
    // The slot writes to a local variable through a reference, so it must be gone before this
    // function returns.
    QObject::disconnect(connection);
    return ok;
}

bool aimAtFoldedElement(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element)
{
    const auto snapshot = document.geometryManager()->snapshot(element, false).first;
    if (!snapshot)
        return false;
    // The box holds the three minima followed by the three maxima. From (0, 0, 0) to (100, 60, 20)
    // the centre is (50, 30, 10) and the distance 100 * 2.2 = 220.
    const auto &box = snapshot->boundingBox();
    app::model::sCameraInfo pose;
    pose.centerX = float(box[0] + box[3]) / 2.0f;
    pose.centerY = float(box[1] + box[4]) / 2.0f;
    pose.centerZ = float(box[2] + box[5]) / 2.0f;
    pose.distance = float(std::max({ box[3] - box[0], box[4] - box[1], box[5] - box[2] })) * 2.2f;
    pose.yaw = 30.0f;
    pose.pitch = 35.0f;
    document.model()->submodel<app::model::SceneParams>("sceneParams")->camera()->setCamera(pose);
    return true;
}

std::shared_ptr<app::model::QuorvelElement> foldSampleInto(
    const std::shared_ptr<app::model::QuorvelDocument> &document, const QString &sampleName,
    std::optional<double> progress)
{
    pullSample(document, sampleName);
    const std::shared_ptr<app::model::QuorvelElement> element = onlyElement(*document);
    if (!element)
        return nullptr;
    // Without a progress value this does nothing, and foldAfter waits for the geometry that the
    // pull itself set off.
    const auto setProgress = [&] {
        if (progress)
            element->set_animation(*progress);
    };
    if (!foldAfter(*document, element, setProgress)) {
        ADD_FAILURE() << "the geometry service did not fold " << sampleName.toStdString();
        return nullptr;
    }
    // Aiming comes after folding because it needs the bounds of the folded snapshot.
    if (!aimAtFoldedElement(*document, element)) {
        ADD_FAILURE() << "no folded snapshot of " << sampleName.toStdString() << " to aim at";
        return nullptr;
    }
    return element;
}

void FoldedPreviewTest::TearDown()
{
    // The harness goes first because its scene was given a plain pointer to the document, which
    // the fixture still holds. The target and its framebuffer object follow while the context is
    // still current.
    harness.reset();
    target.reset();
    fbo.reset();
    GLTest::TearDown();
}

void FoldedPreviewTest::foldSample(const QString &sampleName, std::optional<double> progress)
{
    document = emptyDocument();
    element = foldSampleInto(document, sampleName, progress);
    // The assertion leaves just this function, so the calling test continues with null scene
    // parameters unless it checks for a fatal failure.
    ASSERT_TRUE(element);
    sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
}

void FoldedPreviewTest::showInPreview(int profileIndex, const QSize &frameSize, int samples)
{
    harness = std::make_unique<PreviewHarness>(backendPtr(), profileIndex);
    // The scene gets a plain pointer: the fixture's `document` must stay set for as long as the
    // harness shows it.
    harness->scene->setDocument(document.get());
    // Without a size no target is made, and draw() and frame() can't be used; the harness can
    // still be synchronised and given another target.
    if (frameSize.isEmpty())
        return;
    QOpenGLFramebufferObjectFormat format = gl::GLBackend::defaultFramebufferFormat();
    format.setSamples(samples);
    fbo = std::make_shared<QOpenGLFramebufferObject>(frameSize, format);
    // The wrapper shares the framebuffer object with `fbo`, so what is rendered into the target is
    // what draw() reads back.
    target = std::make_shared<gl::GLFramebuffer>(fbo);
}

QImage FoldedPreviewTest::draw()
{
    harness->render(target, sceneParams);
    // GL keeps an error until it is asked for, so one left by an earlier call can surface here as
    // well.
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    return fbo->toImage();
}

QImage FoldedPreviewTest::frame()
{
    // Synchronising first sets the active pipeline that draw() relies on.
    harness->synchronize(sceneParams, false);
    return draw();
}

} // namespace qv::test
