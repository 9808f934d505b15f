#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "tests/app/renderer/support/GLTestContext.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
class SceneParams;
} // namespace app::model

namespace app::renderer {
class ITexture;
class QuorvelCamera;
class QuorvelEnvironment;
class QuorvelScene;
class RendererQuorvelBase;
namespace gl {
class GLBackend;
} // namespace gl
} // namespace app::renderer

namespace qv::test {

class ManualClock;

// The preview manager's frame steps on a test's backend, without its update worker: the
// document scene with its root, the preview camera with its pointer controller on a manual
// clock, the environment with the sky map, and the main and X-ray pipelines of one quality
// preset. `synchronize` chooses the pipeline ("schematicMode" picks X-ray), hands it and the
// backend to the scene and finishes the texture loads; `render` fills the environment from the
// scene parameters and draws one frame.
class PreviewHarness
{
public:
    // `profileIndex`: 0 "High", 1 "Medium", 2 "Low". Fails the test when the backend cannot
    // run the preset.
    PreviewHarness(std::shared_ptr<app::renderer::gl::GLBackend> backend, int profileIndex);
    ~PreviewHarness();

    void synchronize(const std::shared_ptr<app::model::SceneParams> &sceneParams, bool reload);
    void render(const app::renderer::FramebufferPtr &target,
        const std::shared_ptr<app::model::SceneParams> &sceneParams);

    std::shared_ptr<app::renderer::gl::GLBackend> backend;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<app::renderer::QuorvelScene> scene;
    std::shared_ptr<app::renderer::QuorvelCamera> camera;
    std::shared_ptr<app::renderer::QuorvelEnvironment> environment;
    std::shared_ptr<app::renderer::RendererQuorvelBase> mainPipeline;
    std::shared_ptr<app::renderer::RendererQuorvelBase> xrayPipeline;
    std::shared_ptr<app::renderer::RendererQuorvelBase> activePipeline;

private:
    std::shared_ptr<app::renderer::ITexture> m_environmentTexture;
};

// A new, empty project document.
std::shared_ptr<app::model::QuorvelDocument> emptyDocument();
// A new project document with the built-in sample of that name pulled into it through the
// dieline manager, as the user's "Receive Dieline" of a sample does.
std::shared_ptr<app::model::QuorvelDocument> documentWithSample(const QString &sampleName);
// Pulls the built-in sample of that name into `document`.
void pullSample(
    const std::shared_ptr<app::model::QuorvelDocument> &document, const QString &sampleName);
// The document's only element.
std::shared_ptr<app::model::QuorvelElement> onlyElement(app::model::QuorvelDocument &document);
// Runs `change` and returns once the geometry service has published the element's geometry
// for it (30 s at most); false when it did not.
bool foldAfter(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element,
    const std::function<void()> &change = {});

// Sets the document camera to look down at the element's latest folded bounds from the front
// left (yaw 30, pitch 35, centred, 2.2 times the largest side away); false without a snapshot.
bool aimAtFoldedElement(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element);

// Pulls the built-in sample into `document`, has the geometry service fold its only element (at
// fold progress `progress` when given) and aims the document camera at the folded element. The
// element; null, with the test failed, when a step did not happen.
std::shared_ptr<app::model::QuorvelElement> foldSampleInto(
    const std::shared_ptr<app::model::QuorvelDocument> &document, const QString &sampleName,
    std::optional<double> progress = std::nullopt);

// Base of the GL tests that fold a document and draw it as the preview does: `foldSample` makes
// the document, `showInPreview` puts it into the scene of a preview harness on the test's
// backend, `frame` synchronises and draws. A test that builds its document otherwise sets
// `document`, `element` and `sceneParams` itself before `showInPreview`. GUI thread.
class FoldedPreviewTest : public GLTest
{
protected:
    void TearDown() override;

    // A new project document holding the built-in sample, folded (at `progress` when given) and
    // in view; fails the test when it does not fold.
    void foldSample(const QString &sampleName, std::optional<double> progress = std::nullopt);
    // The harness with quality preset `profileIndex` showing the document, and, unless
    // `frameSize` is empty, a target of that size with a depth buffer and `samples` samples.
    void showInPreview(int profileIndex, const QSize &frameSize = QSize(), int samples = 0);
    // Draws one frame of what the harness last synchronised into the target and checks that
    // OpenGL raised no error; the picture, resolved when the target is multisampled.
    QImage draw();
    // One synchronisation and frame.
    QImage frame();

    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    std::unique_ptr<PreviewHarness> harness;
    std::shared_ptr<QOpenGLFramebufferObject> fbo;
    app::renderer::FramebufferPtr target;
};

} // namespace qv::test
