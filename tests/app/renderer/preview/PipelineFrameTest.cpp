// The document pipelines drawing real frames on llvmpipe: flat ("Low", the Software tier as it
// is), modern at "Medium" and "High" (Hardware tier, "High" on a 4-sample target) and X-ray.
// A box on a mesh surface with a surface material, seen through a fixed camera: it covers
// pixels, the background follows the scene's gradient (X-ray: black, the model seen through),
// a tint changes its colour, dieline-style lines add dark pixels, and no frame leaves a GL error.
#include "app/model/Material.h"
#include "app/model/SceneParams.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/materials/SurfaceMaterial.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererModern.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/RendererXRay.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/Node3DBase.h"
#include "app/renderer/scene/Surface3D.h"
#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/support/Pixels.h"
#include "toolbox/qt/model/Document.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace app::renderer;

namespace {

using qv::test::colourDistance;
using qv::test::darkPixels;

// The target is a square of this many pixels a side. The projection in SetUp has an aspect ratio
// of 1 to match, and linesAddDarkPixels uses it as the length of a line across the picture.
constexpr int kSide = 128;
// The eye is sqrt(9 + 16 + 9), about 5.83 units, from the origin the camera looks at. addLine and
// the hidden box are placed along this same direction, so moving the eye moves them too.
const glm::vec3 kEye(3.0f, -4.0f, 3.0f);
// The two ends share their green and swap red and blue, so a gradient drawn upside down fails the
// corner checks.
const QColor kFrom(200, 40, 40);
const QColor kTo(40, 40, 200);

enum class ePipeline { Flat, Modern, XRay };

struct PipelineCase
{
    const char *name;
    ePipeline pipeline;
    int profile; // preset index
    const char *tier; // the tier override; null for the probed tier (Software on llvmpipe)
    // 0 is a plain target that frame() reads directly; any other count goes through the resolving
    // copy first.
    int samples;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's bytes.
void PrintTo(const PipelineCase &c, std::ostream *out) { *out << c.name; }

// Each case gets its own pipeline, target and single box in SetUp. A test takes a frame, changes
// the scene or the material, takes another and compares pixels, so what is checked is a difference
// between two pictures of one set-up.
class PipelineFrameTest : public qv::test::GLTest,
                          public ::testing::WithParamInterface<PipelineCase>
{
protected:
    void SetUp() override
    {
        setUpAtTier(GetParam().tier);
        // A fatal failure inside setUpAtTier returns only from that function, so without this
        // check the code below would go on with a backend that was not set up.
        if (HasFatalFailure())
            return;
        const auto profile = RendererProfile::profilePreset(GetParam().profile);
        const auto visual = VisualProfile::makeDefault();
        switch (GetParam().pipeline) {
        case ePipeline::Flat:
            pipeline = std::make_shared<RendererFlat>(profile, visual);
            break;
        case ePipeline::Modern:
            pipeline = std::make_shared<RendererModern>(profile, visual);
            break;
        case ePipeline::XRay:
            pipeline = std::make_shared<RendererXRay>(profile, visual);
            break;
        }
        ASSERT_TRUE(pipeline->isSupported(backendPtr()));
        pipeline->setup(backendPtr());
        sceneParams->set_backgroundFrom(kFrom);
        sceneParams->set_backgroundTo(kTo);
        // The gradient colours reach the pipeline here, so they have to be set on sceneParams
        // first; frame() does not pass sceneParams along.
        pipeline->updateFromScene(sceneParams);

        auto format = backend().createFramebufferFormat();
        format->setPixelFormat(ePixelFormat::RGBA);
        format->setAttachment(eFramebufferAttachment::Depth);
        format->setSamples(GetParam().samples);
        target = backend().createFramebuffer(QSize(kSide, kSide), nullptr, format);
        // With 45 degrees from top to bottom, the picture's edge is 22.5 degrees off the axis. The
        // box's corners are sqrt(3) from the origin, at most asin(1.73 / 5.83), about 17 degrees,
        // off it, so the box fills the middle and the picture's corners stay background.
        camera = std::make_shared<qv::test::FixedCamera>(
            glm::lookAt(kEye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
            glm::perspective(glm::radians(45.0f), 1.0f, 1.0f, 100.0f));
        // What the preview camera gives every frame.
        backend().setGlobalUniform("uCameraPos", QVariant::fromValue(kEye));
        backend().setGlobalUniform(
            "uLightDir", QVariant::fromValue(glm::normalize(glm::vec3(-1.0f, 2.0f, -3.0f))));
        backend().setGlobalUniform(
            "uViewportSize", QVariant::fromValue(glm::vec2(float(kSide), float(kSide))));
        // Comes last because addBox asks the pipeline for a program and hands the backend to the
        // material.
        front = addBox(glm::vec3(0.0f));
    }

    // Whatever holds GL objects goes before the backend that made them.
    void TearDown() override
    {
        // GoogleTest destroys the fixture's members only after TearDown has returned, which would
        // be after GLTest::TearDown; hence the explicit resets.
        front.reset();
        target.reset();
        scene.reset();
        nodes.clear();
        environment.reset();
        pipeline.reset();
        GLTest::TearDown();
    }

    // A 2 x 2 x 2 box around `centre` with a surface material of the model material.
    std::shared_ptr<SurfaceMaterial> addBox(const glm::vec3 &centre)
    {
        auto node = std::make_shared<Node3DBase>();
        auto surface = std::make_shared<Surface3D>(node.get());
        node->addComponent(surface);
        // glm adds the scalar to each component: a centre at the origin gives the corners (-1, -1,
        // -1) and (1, 1, 1).
        surface->setMeshData(qv::test::TestMeshData::box(centre - 1.0f, centre + 1.0f));
        // The id is the same for all three pipelines, but each serves its own program for it, so
        // the box needs no case per pipeline.
        auto material
            = std::make_shared<SurfaceMaterial>(pipeline->shaderProgram("Shaders::kSurface"));
        material->setSource(backendPtr(), modelMaterial, false);
        surface->setMaterial(material);
        scene->surfaces.push_back(surface);
        // The surface got its node as a bare pointer, so the node has to be kept alive for as long
        // as the scene may draw the surface.
        nodes.push_back(node);
        return material;
    }

    // A line across the middle of the picture in front of the box, in the cut line style.
    void addLine()
    {
        auto node = std::make_shared<Node3DBase>();
        // 2.5 units from the origin is beyond the box's furthest corner at about 1.73, so no part
        // of the box can hide the line.
        const glm::vec3 towardsEye = glm::normalize(kEye) * 2.5f;
        // For this eye the product is (-4, -3, 0), normalized (-0.8, -0.6, 0): level and square to
        // the line of sight, so the line is horizontal in the picture. Its sign does not matter,
        // as the line runs equally far both ways.
        const glm::vec3 right = glm::normalize(glm::cross(kEye, glm::vec3(0.0f, 0.0f, 1.0f)));
        // The line is about 3.33 units from the eye, where the view reaches 3.33 * tan(22.5°),
        // about 1.4 units, to each side; 4 units each way take it past both edges.
        const auto lines = LinesComponent::create(
            node.get(), { towardsEye - right * 4.0f, towardsEye + right * 4.0f });
        const VisualProfile::sLineStyle &style = pipeline->visualProfile()->cutLineStyle;
        lines->setMaterial(ColorMaterial<SolidColorMarker>::create(pipeline, style.color));
        lines->setWidth(float(style.width));
        scene->lines.push_back(lines);
        nodes.push_back(node);
    }

    // One frame; its picture, resolved when the target is multisampled.
    QImage frame()
    {
        auto params = std::make_shared<sRenderingParams>();
        params->renderer = pipeline;
        params->backend = backendPtr();
        params->target = target;
        params->scene = scene;
        params->camera = camera;
        params->environment = environment;
        pipeline->setup(backendPtr());
        pipeline->render(params);
        EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
        if (GetParam().samples == 0)
            return glContext().readPixels(target);
        // GL does not let glReadPixels read a multisampled framebuffer, so the colour is first
        // copied to a plain target of the same size.
        const FramebufferPtr resolved = makeFramebuffer(target->size(0));
        backend().copyFramebufferColorData(Sampler(target, 0), resolved);
        return glContext().readPixels(resolved);
    }

    QColor centre(const QImage &image) { return image.pixelColor(kSide / 2, kSide / 2); }

    std::shared_ptr<RendererQuorvelBase> pipeline;
    // Declared before the material and the scene parameters, which take its address in their
    // initializers: members are destroyed in reverse order, so the document outlives both.
    toolbox::qt::model::Document document { std::make_shared<toolbox::qt::model::detached::vh>(),
        {} };
    std::shared_ptr<app::model::Material> modelMaterial
        = std::make_shared<app::model::Material>(&document);
    std::shared_ptr<app::model::SceneParams> sceneParams
        = std::make_shared<app::model::SceneParams>(&document);
    std::shared_ptr<qv::test::DocumentMeshListScene> scene
        = std::make_shared<qv::test::DocumentMeshListScene>();
    std::vector<std::shared_ptr<Node3DBase>> nodes;
    std::shared_ptr<QuorvelEnvironment> environment = std::make_shared<QuorvelEnvironment>();
    std::shared_ptr<qv::test::FixedCamera> camera;
    FramebufferPtr target;
    std::shared_ptr<SurfaceMaterial> front;
};

TEST_P(PipelineFrameTest, theModelCoversPixelsOverTheBackground)
{
    const QImage withModel = frame();
    saveArtifact(withModel);
    const auto surfaces = scene->surfaces;
    scene->surfaces.clear();
    const QImage empty = frame();

    EXPECT_GT(colourDistance(centre(withModel), centre(empty)), 40);
    const bool xray = GetParam().pipeline == ePipeline::XRay;
    // The corners are background: the gradient from the top to the bottom, or black.
    for (const QImage &image : { withModel, empty }) {
        const QColor top = image.pixelColor(1, 0);
        const QColor bottom = image.pixelColor(1, kSide - 1);
        // An even gradient changes red and blue by 160 / 128 = 1.25 a row, so the outermost rows
        // need not have exactly the end colours; the tolerance of 4 allows for it.
        EXPECT_LE(colourDistance(top, xray ? QColor(Qt::black) : kFrom), 4)
            << top.name().toStdString();
        EXPECT_LE(colourDistance(bottom, xray ? QColor(Qt::black) : kTo), 4)
            << bottom.name().toStdString();
    }
    // The albedo copy of the colour pass; a multisampled target is resolved into it.
    if (const auto modern = std::dynamic_pointer_cast<RendererModern>(pipeline)) {
        // The cast gives null for the flat and X-ray pipelines, which skip this part. The buffer
        // read here was last drawn by the empty frame.
        ASSERT_TRUE(modern->albedoBuffer());
        EXPECT_EQ(modern->albedoBuffer()->size(0), QSize(kSide, kSide));
        EXPECT_LE(
            colourDistance(glContext().readPixels(modern->albedoBuffer()).pixelColor(1, 0), kFrom),
            4);
    }
}

TEST_P(PipelineFrameTest, onlyXRayShowsTheModelBehindTheFront)
{
    const QImage alone = frame();
    // Three units behind the origin on the line of sight, this box starts at y = 1.06, just clear
    // of the front box, which ends at y = 1. The centre pixel looks through both.
    addBox(-glm::normalize(kEye) * 3.0f);
    const QImage withBehind = frame();
    saveArtifact(withBehind);

    if (GetParam().pipeline == ePipeline::XRay)
        EXPECT_GT(colourDistance(centre(alone), centre(withBehind)), 8);
    else
        EXPECT_LE(colourDistance(centre(alone), centre(withBehind)), 2);
}

TEST_P(PipelineFrameTest, aTintChangesTheModelsColour)
{
    const QImage white = frame();
    modelMaterial->set_rgbTint(QColor(255, 40, 40));
    // The source is handed over again after the change, so the test does not count on the surface
    // material following the model material by itself.
    front->setSource(backendPtr(), modelMaterial, false);
    const QImage tinted = frame();
    saveArtifact(tinted);

    // The tint leaves red at 255 and lowers green to 40, so green is a channel in which it shows.
    EXPECT_GT(white.pixelColor(kSide / 2, kSide / 2).green()
            - tinted.pixelColor(kSide / 2, kSide / 2).green(),
        30);
}

TEST_P(PipelineFrameTest, linesAddDarkPixels)
{
    const QImage without = frame();
    addLine();
    const QImage with = frame();
    saveArtifact(with);

    // A level line one pixel thick covers at most kSide pixels, 128, so the line has to be thicker
    // than that to pass.
    EXPECT_GT(darkPixels(with), darkPixels(without) + kSide);
}

// The modern cases override the tier with "0" because the presets they use do not run at the
// Software tier. The names become part of the test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pipelines, PipelineFrameTest,
    ::testing::Values(PipelineCase { "Flat", ePipeline::Flat, 2, nullptr, 0 },
        PipelineCase { "ModernMedium", ePipeline::Modern, 1, "0", 0 },
        PipelineCase { "ModernHigh", ePipeline::Modern, 0, "0", 4 },
        PipelineCase { "XRay", ePipeline::XRay, 2, nullptr, 0 }),
    [](const ::testing::TestParamInfo<PipelineCase> &param) { return param.param.name; });

} // namespace
