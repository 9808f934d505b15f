#pragma once

#include "app/renderer/core/IFramebuffer.h"

#include <QString>

#include <functional>

#include <memory>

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

} // namespace qv::test
