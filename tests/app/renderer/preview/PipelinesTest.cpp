// The frame every pipeline shares (program table, order of the steps) and what the document
// pipelines set up: their programs, the presets a backend can run, the selection outline, the
// transparent background and the modern pipeline's released resources.
#include "app/model/SceneParams.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/post/OutlinerSoft.h"
#include "app/renderer/post/SSAO.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererModern.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/RendererXRay.h"
#include "app/renderer/preview/VisualProfile.h"
#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app::renderer;

namespace {

using Log = std::vector<std::string>;

// Notes the call and then passes it on, so the frame still gets the real environment.
class RecordingEnvironment : public QuorvelEnvironment
{
public:
    explicit RecordingEnvironment(Log &log)
        : m_log(log)
    { }
    void apply(std::shared_ptr<IBackend> backend) override
    {
        m_log.push_back("apply");
        QuorvelEnvironment::apply(std::move(backend));
    }

private:
    // The scene and pipeline recorders write to the same log, which is how one list shows the
    // order across all three objects. It is held by reference and has to exist whenever a recorder
    // is called.
    Log &m_log;
};

// prepare is only noted, while render notes the pass number and then draws the mesh list as usual,
// returning the base class's answer.
class RecordingScene : public qv::test::MeshListScene
{
public:
    explicit RecordingScene(Log &log)
        : m_log(log)
    { }
    void prepare(std::shared_ptr<sRenderingParams>) override { m_log.push_back("prepare"); }
    bool render(unsigned pass, std::shared_ptr<sRenderingParams> params,
        std::shared_ptr<IMaterial> overrideMaterial) override
    {
        m_log.push_back("pass " + std::to_string(pass));
        return MeshListScene::render(pass, std::move(params), std::move(overrideMaterial));
    }

private:
    Log &m_log;
};

// A pipeline whose own steps only record that they ran.
class RecordingPipeline : public qv::test::TestPipeline
{
public:
    RecordingPipeline(IBackend &backend, Log &log)
        : TestPipeline(backend)
        , m_log(log)
    { }

protected:
    // Neither this step nor the overlays touch the target, so whatever changes its pixels comes
    // from the part of the frame that all pipelines share.
    void renderPipeline(std::shared_ptr<sRenderingParams>) override { m_log.push_back("pipeline"); }
    void renderOverlays(std::shared_ptr<sRenderingParams>) override { m_log.push_back("overlays"); }

private:
    Log &m_log;
};

class PipelinesTest : public qv::test::GLTest
{
protected:
    // The environment pointer is taken at the moment of the call, so a test that replaces the
    // environment has to do so before asking for a frame.
    RenderingParamsPtr frameOf(
        const std::shared_ptr<IRenderer> &pipeline, const std::shared_ptr<IScene> &scene)
    {
        auto params = orthoFrame(pipeline);
        params->target = makeFramebuffer(QSize(32, 32), true);
        params->scene = scene;
        params->environment = environment;
        return params;
    }

    std::shared_ptr<QuorvelEnvironment> environment = std::make_shared<QuorvelEnvironment>();
};

TEST_F(PipelinesTest, everyRequestGetsItsOwnCopyOfOnePrototype)
{
    const auto pipeline = std::make_shared<qv::test::TestPipeline>(backend());
    const auto first = pipeline->shaderProgram("Shaders::kSolidColor");
    const auto second = pipeline->shaderProgram("Shaders::kSolidColor");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // Two requests, one prototype: the second copy came from the prototype that the first request
    // had made.
    EXPECT_EQ(pipeline->prototypesMade, 1);

    // Asked twice, so that a failed request which left something behind in the table, and let the
    // next one through, would be noticed.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(qv::test::errorOf([&] { pipeline->shaderProgram("Shaders::kNothing"); }),
            "Shaders::kNothing - unknow material type requested.");
    EXPECT_EQ(pipeline->prototypesMade, 1);
}

TEST_F(PipelinesTest, aFrameRunsItsStepsInOrderAndClearsNothingItself)
{
    // Declared ahead of the pipeline and the scene, which write to it through references, so it is
    // destroyed after them.
    Log log;
    const auto pipeline = std::make_shared<RecordingPipeline>(backend(), log);
    environment = std::make_shared<RecordingEnvironment>(log);
    const auto params = frameOf(pipeline, std::make_shared<RecordingScene>(log));
    // Green is put into the target before the frame, as a mark that any clear in the shared part
    // would wipe out.
    drawToFramebuffer(
        params->target, params, [&] { backend().clear(QColor(Qt::green), eClearFlags::Color); },
        false);

    pipeline->render(params);

    // The pipeline's own step and its overlays only record, so both scene passes come from the
    // shared frame: pass 2 between the two steps and pass 4 after the overlays.
    EXPECT_EQ(log, (Log { "apply", "prepare", "pipeline", "pass 2", "overlays", "pass 4" }));
    // The scene has no meshes and the recording steps draw nothing, so the green can be lost only
    // through the shared frame itself.
    EXPECT_EQ(glContext().readPixels(params->target).pixelColor(16, 16), QColor(Qt::green));
}

// The expected answers for one tier: medium stands for the Balanced preset and high for Fidelity.
// Fallback needs no field because it is expected to run at every tier tested.
struct SupportCase
{
    const char *tier;
    bool medium;
    bool high;
};

void PrintTo(const SupportCase &c, std::ostream *out) { *out << "tier " << c.tier; }

class PresetSupportTest : public qv::test::GLTest, public ::testing::WithParamInterface<SupportCase>
{
protected:
    void SetUp() override { setUpAtTier(GetParam().tier); }
};

// llvmpipe has multiple render targets and framebuffer blit, so only the tier decides.
TEST_P(PresetSupportTest, theTierDecidesWhichPresetsRun)
{
    EXPECT_TRUE(RendererProfile::profileFallback()->supported(backendPtr()));
    EXPECT_EQ(RendererProfile::profileBalanced()->supported(backendPtr()), GetParam().medium);
    EXPECT_EQ(RendererProfile::profileFidelity()->supported(backendPtr()), GetParam().high);
    // The pipeline has to agree with the preset it was given. It is asked before setup, as a
    // caller would do to find out whether setup makes sense.
    const auto modern = std::make_shared<RendererModern>(
        RendererProfile::profileBalanced(), VisualProfile::makeDefault());
    EXPECT_EQ(modern->isSupported(backendPtr()), GetParam().medium);
    EXPECT_TRUE(std::make_shared<RendererFlat>(
        RendererProfile::profileFallback(), VisualProfile::makeDefault())
                    ->isSupported(backendPtr()));
}

// Only tier "0" runs the two modern presets; at "1" and "2" the fallback alone is left.
INSTANTIATE_TEST_SUITE_P(Tiers, PresetSupportTest,
    ::testing::Values(SupportCase { "0", true, true }, SupportCase { "1", false, false },
        SupportCase { "2", false, false }),
    qv::test::NameFromIndexAnd<&SupportCase::tier>());

// Runs at the Hardware tier because the modern pipeline's presets are not supported at the others.
// The tests get their pipelines from make and their frames from frameOf.
class DocumentPipelinesTest : public qv::test::HardwareTierGLTest
{
protected:
    // The pipeline comes back already set up, so a test can ask it for programs or render with it
    // at once. It works for any pipeline built from a profile and a visual profile.
    template <typename Pipeline>
    std::shared_ptr<Pipeline> make(const std::shared_ptr<RendererProfile> &profile)
    {
        auto pipeline = std::make_shared<Pipeline>(profile, VisualProfile::makeDefault());
        pipeline->setup(backendPtr());
        return pipeline;
    }

    // The target is 32 x 32, which the pixel positions in the tests below count on; a test that
    // moves a shape or a probe has to work them out from this size.
    RenderingParamsPtr frameOf(
        const std::shared_ptr<IRenderer> &pipeline, const std::shared_ptr<IScene> &scene)
    {
        auto params = orthoFrame(pipeline);
        params->target = makeFramebuffer(QSize(32, 32), true);
        params->scene = scene;
        params->environment = environment;
        return params;
    }

    std::shared_ptr<QuorvelEnvironment> environment = std::make_shared<QuorvelEnvironment>();
};

// The file behind "Shaders::kSurface" shows in its render state: "surface-simple" is opaque
// and unshaded, "surface-modern-albedo" shaded, "surface-xray" blended over everything.
TEST_F(DocumentPipelinesTest, eachPipelineServesItsOwnSurfaceAndTheSharedPrograms)
{
    const auto flat = make<RendererFlat>(RendererProfile::profileFallback());
    const auto modern = make<RendererModern>(RendererProfile::profileBalanced());
    const auto xray = make<RendererXRay>(RendererProfile::profileFallback());

    const auto simple = flat->shaderProgram("Shaders::kSurface")->renderState();
    EXPECT_FALSE(simple->shaded);
    EXPECT_TRUE(simple->opaque);
    EXPECT_TRUE(modern->shaderProgram("Shaders::kSurface")->renderState()->shaded);
    const auto seeThrough = xray->shaderProgram("Shaders::kSurface")->renderState();
    EXPECT_FALSE(seeThrough->opaque);
    // With a depth test that lets every fragment pass, together with blending, a surface behind
    // another one still adds to the picture.
    EXPECT_EQ(seeThrough->depthFunc, DepthFunc::Always);

    // The element type is spelled out because the three pointers have different types, from which
    // a plain braced list could not deduce a common one.
    for (const std::shared_ptr<RendererQuorvelBase> &pipeline :
        std::vector<std::shared_ptr<RendererQuorvelBase>> { flat, modern, xray }) {
        for (const char *id :
            { "Shaders::kDepthOnly", "Shaders::kSolidColor", "Shaders::kAlphaColor",
                "Shaders::kGradient", "Shaders::kTexture", "Shaders::kLine3D" })
            EXPECT_TRUE(pipeline->shaderProgram(id)) << id;
        // An id that none of the three tables holds. The message has to match to the letter,
        // including its spelling.
        EXPECT_EQ(qv::test::errorOf([&] { pipeline->shaderProgram("Shaders::kNormals"); }),
            "Shaders::kNormals - unknow material type requested.");
    }
}

TEST_F(DocumentPipelinesTest, theOutlinerFollowsThePresetAndTheVisualProfile)
{
    // The fallback preset draws no outline, so the pipeline has no outliner at all and callers
    // must expect null.
    EXPECT_FALSE(make<RendererFlat>(RendererProfile::profileFallback())->outliner());

    const auto modern = make<RendererModern>(RendererProfile::profileBalanced());
    const auto outliner = modern->outliner();
    ASSERT_TRUE(outliner);
    EXPECT_EQ(outliner->outlineSize(), 3);
    EXPECT_EQ(outliner->borderSize(), 1);
    EXPECT_EQ(outliner->selectedColor(), QColor(0x83, 0xAC, 0x3E));
    EXPECT_EQ(outliner->borderColor(), QColor(0, 0, 0, 200));
    EXPECT_DOUBLE_EQ(outliner->resolutionScale(), 0.75);
    modern->setup(backendPtr());
    EXPECT_EQ(modern->outliner(), outliner) << "setup makes only what is missing";

    // The change is made on the profile the pipeline already holds and has to reach the existing
    // outliner through updateFromScene; the pointer checked below is the one fetched before.
    modern->visualProfile()->outlineSmoothingPixels = 1.5f;
    toolbox::qt::model::Document document { std::make_shared<toolbox::qt::model::detached::vh>(),
        {} };
    modern->updateFromScene(std::make_shared<app::model::SceneParams>(&document));
    EXPECT_FLOAT_EQ(outliner->smoothPixels(), 1.5f);
}

// The outline appears only around a selection, and only when the preset draws one.
TEST_F(DocumentPipelinesTest, theSelectionOutlineNeedsASelectionAndThePreset)
{
    // The second and third cases each change one thing from the first, the selection or the
    // preset, so each condition is shown to be needed on its own.
    struct
    {
        std::shared_ptr<RendererProfile> profile;
        bool selected;
        bool outlined;
    } const cases[] = { { RendererProfile::profileBalanced(), true, true },
        { RendererProfile::profileBalanced(), false, false },
        { RendererProfile::profileFallback(), true, false } };
    for (const auto &c : cases) {
        const auto xray = make<RendererXRay>(c.profile);
        const auto scene = std::make_shared<qv::test::MeshListScene>();
        auto material = std::make_shared<ShaderMaterial>(xray->shaderProgram("Shaders::kSurface"));
        scene->meshes.push_back({ backend().createMesh(qv::test::TestMeshData::rectangle(
                                      glm::vec2(-0.5f), glm::vec2(0.5f))),
            material, glm::mat4(1.0f), true });
        const auto node = std::make_shared<qv::test::TestNode>();
        // The rectangle is drawn in all three cases; between the first two only this list differs,
        // so the outline must come from the selection not being empty.
        if (c.selected)
            scene->selection().push_back(node);
        const auto params = frameOf(xray, scene);
        xray->render(params);
        const QImage image = glContext().readPixels(params->target);
        // Just outside the rectangle's edge (pixels 8 to 23).
        const QColor outside = image.pixelColor(6, 16);
        // The X-ray background is black, so any other colour here is the outline. Column 6 is two
        // pixels left of the rectangle's first column, 8, and so within reach of an outline 3
        // pixels wide.
        EXPECT_EQ(outside != QColor(Qt::black), c.outlined) << outside.name().toStdString();
    }
}

TEST_F(DocumentPipelinesTest, aTransparentFrameClearsToTransparentWithoutTheGradient)
{
    for (const bool transparent : { true, false }) {
        const auto flat = make<RendererFlat>(RendererProfile::profileFallback());
        // Set before the frame is built and drawn; the environment belongs to the fixture and is
        // shared by both turns of the loop, so each turn has to set it.
        environment->setTransparentBackground(transparent);
        const auto params = frameOf(flat, std::make_shared<qv::test::MeshListScene>());
        flat->render(params);
        const QColor corner = glContext().readPixels(params->target).pixelColor(0, 0);
        // The gradient's top row: white until the scene's colours arrive.
        EXPECT_EQ(corner.alpha(), transparent ? 0 : 255);
        // Alpha alone would miss a gradient drawn with zero alpha, so red is checked too: high for
        // the white top row, and not high when the frame is transparent.
        EXPECT_EQ(corner.red() > 240, !transparent) << corner.red();
    }
}

TEST_F(DocumentPipelinesTest, releasedResourcesComeBackWithTheNextSetupAndFrame)
{
    const auto modern = make<RendererModern>(RendererProfile::profileBalanced());
    // The modern pipeline refuses a plain MeshListScene, so this test needs the document variant.
    const auto params = frameOf(modern, std::make_shared<qv::test::DocumentMeshListScene>());
    modern->render(params);
    const auto ssao = modern->ssao();
    const auto albedo = modern->albedoBuffer();
    ASSERT_TRUE(ssao);
    ASSERT_TRUE(albedo);
    modern->render(params);
    EXPECT_EQ(modern->albedoBuffer(), albedo) << "reused while the size stays";

    const auto outliner = modern->outliner();
    modern->releaseResources();
    EXPECT_FALSE(modern->ssao());
    EXPECT_FALSE(modern->albedoBuffer());
    // The outliner is not among the released resources: the same object is still there.
    EXPECT_EQ(modern->outliner(), outliner);
    // Setup has to come between the release and the next frame, as it is what makes the occlusion
    // step again. The albedo buffer comes back later, with the frame.
    modern->setup(backendPtr());
    EXPECT_TRUE(modern->ssao());
    EXPECT_NE(modern->ssao(), ssao);
    modern->render(params);
    EXPECT_TRUE(modern->albedoBuffer());
}

// The modern pipeline's occlusion reads what only the document scene draws.
TEST_F(DocumentPipelinesTest, theModernPipelineDrawsOnlyTheDocumentScene)
{
    const auto modern = make<RendererModern>(RendererProfile::profileBalanced());
    const auto params = frameOf(modern, std::make_shared<qv::test::MeshListScene>());
    // The green mark shows whether the refused frame touched the target.
    drawToFramebuffer(
        params->target, params, [&] { backend().clear(QColor(Qt::green), eClearFlags::Color); },
        false);

    EXPECT_EQ(qv::test::errorOf([&] { modern->render(params); }),
        "RendererModern got scene to render that isn't QuorvelScene.");
    // The scene is refused before anything is drawn: the target keeps its green, and no albedo
    // buffer has been made for the failed frame.
    EXPECT_EQ(glContext().readPixels(params->target).pixelColor(16, 16), QColor(Qt::green));
    EXPECT_FALSE(modern->albedoBuffer());
}

} // namespace
