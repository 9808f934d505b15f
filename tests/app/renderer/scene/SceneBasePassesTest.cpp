// The scene base's five passes drawn for real on llvmpipe into a 64 x 64 target seen through a
// camera that maps x and y from -1 to 1 onto it, looking down -z (z = 1 nearest): which
// renderables each pass draws, the overlay pass's depth clears, the override material's
// "uSSAOFactor" and the own depth state of renderables drawn without depth test.
#include "app/renderer/core/AABB.h"
#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/core/sDrawItem.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/materials/ShaderMaterial.h"
#include "app/renderer/scene/ComponentRenderable.h"
#include "app/renderer/scene/IEnvironment.h"
#include "app/renderer/scene/ILineSet.h"
#include "app/renderer/scene/Node3DBase.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <map>
#include <string>

using namespace app::renderer;

namespace {

constexpr int kPassesFrameSize = 64;

// The passes each renderable was drawn in, by name.
using DrawLog = std::vector<std::pair<std::string, unsigned>>;

// A rectangle in the plane z = `z` from `min` to `max`, drawn with its effective material; it
// logs its draws and may carry a render state of its own (used while no override is set).
class Rectangle : public ComponentRenderable
{
public:
    Rectangle(INode *owner, std::string name, DrawLog &log, const glm::vec2 &min,
        const glm::vec2 &max, float z)
        : ComponentRenderable(owner)
        , m_name(std::move(name))
        , m_log(log)
        , m_data(qv::test::TestMeshData::rectangle(min, max, z))
    { }

    void onRendererChanged(const std::shared_ptr<IRenderer> &) override { }
    std::shared_ptr<IAABB> localAABB() override { return box ? box : m_data->bounds(); }
    RenderStatePtr renderState() const override
    {
        return ownState && !effectiveMaterialIsOverride() ? ownState
                                                          : ComponentRenderable::renderState();
    }
    void draw(std::shared_ptr<sRenderingParams> frame,
        std::function<void(std::shared_ptr<IShaderProgram>)> programBound) override
    {
        m_log.emplace_back(m_name, ownerScene()->currentPass());
        if (!m_mesh)
            m_mesh = frame->backend->createMesh(m_data);
        const BindingPtr binding = makeBinding(frame->backend.get(), effectiveMaterial());
        sDrawItem item;
        item.material = effectiveMaterial();
        item.modelMatrix = ownerWorldTransform();
        if (programBound)
            item.setupUniforms
                = [programBound](const ShaderProgramPtr &program) { programBound(program); };
        m_mesh->draw(frame, item);
    }

    RenderStatePtr ownState;
    std::shared_ptr<IAABB> box; // instead of the rectangle's own

private:
    bool effectiveMaterialIsOverride() const
    {
        return const_cast<Rectangle *>(this)->overrideMaterial() != nullptr;
    }

    std::string m_name;
    DrawLog &m_log;
    std::shared_ptr<qv::test::TestMeshData> m_data;
    Mesh3DPtr m_mesh;
};

class LineRectangle : public Rectangle, public ILineSet
{
public:
    using Rectangle::Rectangle;
};

class FrameEnvironment : public IEnvironment
{
public:
    bool isOffscreen() const override { return offscreen; }
    void setOffscreen(bool value) override { offscreen = value; }
    bool isTransparentBackground() const override { return false; }
    void setTransparentBackground(bool) override { }
    bool drawGrid() const override { return false; }
    void setDrawGrid(bool) override { }
    void apply(std::shared_ptr<IBackend>) override { }

    bool offscreen = false;
};

class SceneBasePassesTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        qv::test::PipelineGLTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->scene = scene;
        frame->environment = environment;
        frame->target = makeFramebuffer(QSize(kPassesFrameSize, kPassesFrameSize), true);
        root = std::make_shared<RootNode>(scene);
        scene->setRoot(root);
        backend().setGlobalUniform("uViewportSize",
            QVariant::fromValue(glm::vec2(float(kPassesFrameSize), float(kPassesFrameSize))));
    }

    void TearDown() override
    {
        root.reset();
        scene.reset();
        qv::test::PipelineGLTest::TearDown();
    }

    std::shared_ptr<Node3DBase> addNode(const std::shared_ptr<INode> &parent)
    {
        auto node = std::make_shared<Node3DBase>();
        parent->addChild(node);
        return node;
    }

    template <typename T = Rectangle>
    std::shared_ptr<T> addRectangle(const std::shared_ptr<INode> &node, const std::string &name,
        const QColor &color, const glm::vec2 &min, const glm::vec2 &max, float z)
    {
        auto rectangle = std::make_shared<T>(node.get(), name, log, min, max, z);
        rectangle->setMaterial(ColorMaterial<SolidColorMarker>::create(pipeline, color));
        node->addComponent(rectangle);
        return rectangle;
    }

    // Draws the passes on black into the frame's target and reads it back.
    QImage renderPasses(const std::vector<unsigned> &passes, const MaterialPtr &overrideMaterial)
    {
        const BindingPtr binding = makeBinding(&backend(), frame->target);
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        for (unsigned pass : passes)
            scene->render(pass, frame, overrideMaterial);
        return glContext().readPixels(frame->target);
    }

    // The passes each renderable was drawn in.
    std::map<std::string, std::vector<unsigned>> passesByName() const
    {
        std::map<std::string, std::vector<unsigned>> result;
        for (const auto &[name, pass] : log)
            result[name].push_back(pass);
        return result;
    }

    static QColor centre(const QImage &image)
    {
        return image.pixelColor(kPassesFrameSize / 2, kPassesFrameSize / 2);
    }

    DrawLog log;
    std::shared_ptr<qv::test::TestScene> scene = std::make_shared<qv::test::TestScene>();
    std::shared_ptr<FrameEnvironment> environment = std::make_shared<FrameEnvironment>();
    std::shared_ptr<RootNode> root;
};

TEST_F(SceneBasePassesTest, eachPassDrawsItsOwnRenderables)
{
    const auto model = addNode(root);
    const auto surface
        = addRectangle(model, "surface", Qt::red, { -0.5f, -0.5f }, { 0.5f, 0.5f }, 0.0f);
    surface->ownState = sShaderRenderState::create();
    surface->ownState->shaded = true;
    addRectangle(model, "flat", Qt::red, { 0.6f, 0.6f }, { 0.9f, 0.9f }, 0.0f);
    addRectangle<LineRectangle>(model, "lines", Qt::white, { -0.9f, -0.9f }, { -0.6f, -0.6f }, 0);
    const auto part = addNode(model);
    addRectangle(part, "part", Qt::blue, { -0.9f, 0.6f }, { -0.6f, 0.9f }, 0.0f);
    auto gizmo = std::make_shared<qv::test::TestGizmo>();
    model->addChild(gizmo);
    addRectangle(gizmo, "gizmo", Qt::green, { -0.1f, -0.1f }, { 0.1f, 0.1f }, 0.0f);
    scene->setSelection({ model });
    scene->prepare(frame);

    const MaterialPtr mask = ColorMaterial<SolidColorMarker>::create(pipeline, Qt::yellow);
    renderPasses({ 0, 1, 2, 3, 4 }, mask);
    const std::map<std::string, std::vector<unsigned>> expected {
        { "surface", { 0, 1, 3 } }, // pass 1 only for shaded ones, pass 3 for the selected node
        { "flat", { 0, 3 } },
        { "lines", { 2 } },
        { "part", { 0 } }, // a child of the selected node is not part of the selection mask
        { "gizmo", { 4 } },
    };
    EXPECT_EQ(passesByName(), expected);
    EXPECT_EQ(surface->overrideMaterial(), nullptr) << "the override is removed after the draw";

    // A final image shows neither the selection nor gizmos.
    log.clear();
    environment->offscreen = true;
    renderPasses({ 3, 4 }, mask);
    EXPECT_TRUE(log.empty());
}

// The model is nearer than the gizmo, yet the gizmo shows: the overlay pass clears the depth
// buffer before it draws.
TEST_F(SceneBasePassesTest, theModelNeverHidesAGizmo)
{
    const auto model = addNode(root);
    addRectangle(model, "model", Qt::red, { -1, -1 }, { 1, 1 }, 0.5f);
    auto gizmo = std::make_shared<qv::test::TestGizmo>();
    model->addChild(gizmo);
    addRectangle(gizmo, "gizmo", Qt::green, { -0.25f, -0.25f }, { 0.25f, 0.25f }, -0.5f);
    scene->prepare(frame);

    const QImage image = renderPasses({ 0, 4 }, nullptr);
    saveArtifact(image);
    EXPECT_EQ(centre(image), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(static_cast<qv::test::FixedCamera &>(*frame->camera).depthRange,
        glm::vec2(frame->camera->nearLimit(), frame->camera->farLimit()))
        << "the overlay pass puts the clip planes on the limits";
}

// The G-buffer pass gives each shaded renderable clamp((thinnest side of its world box - 0.5)
// / 25, 0, 1), so thin objects get no ambient occlusion; unshaded ones drawn through an
// override get 0.
struct FactorCase
{
    const char *name;
    float scale; // of the box from (-1, -1, -0.5) to (1, 1, 0.5): the thinnest side
    bool shaded;
    float factor;
};

void PrintTo(const FactorCase &c, std::ostream *out) { *out << c.name; }

class AmbientOcclusionFactorTest : public SceneBasePassesTest,
                                   public ::testing::WithParamInterface<FactorCase>
{
};

TEST_P(AmbientOcclusionFactorTest, comesFromTheThinnestSideOfTheWorldBox)
{
    const FactorCase &c = GetParam();
    const ShaderProgramPtr program = backend().loadUnifiedShader("surface-modern-np");
    const auto gbuffer = std::make_shared<ShaderMaterial>(program);
    const auto node = addNode(root);
    node->setLocalTransform(glm::scale(glm::mat4(1.0f), glm::vec3(c.scale)));
    const auto rectangle = addRectangle(node, "box", Qt::red, { -1, -1 }, { 1, 1 }, 0.0f);
    rectangle->box = std::make_shared<AABB>(glm::vec3(-1, -1, -0.5f), glm::vec3(1, 1, 0.5f));
    rectangle->ownState = sShaderRenderState::create();
    rectangle->ownState->shaded = c.shaded;
    scene->prepare(frame);
    {
        const BindingPtr binding = makeBinding(&backend(), frame->target);
        scene->renderOrderWithOverride(scene->mainList(), frame, gbuffer, nullptr);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NEAR(uniformFloats(program, "uSSAOFactor", 1)[0], c.factor, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AmbientOcclusionFactorTest,
    ::testing::Values(FactorCase { "thin", 0.2f, true, 0.0f },
        FactorCase { "halfWay", 13.0f, true, 0.5f }, FactorCase { "thick", 40.0f, true, 1.0f },
        FactorCase { "unshaded", 13.0f, false, 0.0f }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SceneBasePassesTest, theGBufferPassDrawsOnlyShadedRenderables)
{
    const auto node = addNode(root);
    addRectangle(node, "flat", Qt::red, { -1, -1 }, { 0, 0 }, 0.0f);
    const auto shaded = addRectangle(node, "shaded", Qt::red, { 0, 0 }, { 1, 1 }, 0.0f);
    shaded->ownState = sShaderRenderState::create();
    shaded->ownState->shaded = true;
    scene->prepare(frame);
    const QImage image
        = renderPasses({ 1 }, ColorMaterial<SolidColorMarker>::create(pipeline, Qt::yellow));
    EXPECT_EQ(
        passesByName(), (std::map<std::string, std::vector<unsigned>> { { "shaded", { 1 } } }));
    EXPECT_EQ(image.pixelColor(48, 16), QColor(Qt::yellow)) << "through the override material";
    EXPECT_EQ(image.pixelColor(16, 48), QColor(Qt::black));
}

// A renderable drawn without depth test keeps that through the override material, whose
// program tests depth: it shows over a nearer one.
TEST_F(SceneBasePassesTest, anOverrideKeepsTheRenderablesOwnDepthState)
{
    const auto model = addNode(root);
    addRectangle(model, "near", Qt::red, { -1, -1 }, { 1, 1 }, 0.5f);
    const auto overlay
        = addRectangle(model, "overlay", Qt::red, { -0.5f, -0.5f }, { 0.5f, 0.5f }, -0.5f);
    overlay->ownState = sShaderRenderState::create();
    overlay->ownState->depthTest = false;
    scene->prepare(frame);
    ASSERT_EQ(scene->mainList().back(), overlay) << "drawn after the depth-tested one";

    const MaterialPtr blue = ColorMaterial<SolidColorMarker>::create(pipeline, Qt::blue);
    const BindingPtr binding = makeBinding(&backend(), frame->target);
    backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
    scene->render(0, frame, nullptr);
    scene->renderOrderWithOverride({ overlay }, frame, blue, nullptr);
    const QImage image = glContext().readPixels(frame->target);
    EXPECT_EQ(centre(image), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
}

} // namespace
