// The folded element model in the document scene on llvmpipe: what each change of the element
// records for the next synchronisation (the pending targets), which texture slots it reloads,
// hiding and showing, the order in which targets are applied and a request that arrives while
// one is applied.
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/common/MessageDispatcher.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/createQuorvelElement.h"
#include "app/renderer/gizmos/GizmoControl.h"
#include "app/renderer/materials/SurfaceMaterial.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/ISurface3D.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

using namespace app::renderer;
using Model = QuorvelModel3D;
using Slot = SurfaceMaterial::eTextureType;

namespace {

// Drives a folded model through its element and watches the bookkeeping between the two. An
// element change that matters to the preview marks pending targets, and where needed texture
// slots, on the model and asks for a redraw; synchronize then applies the marks, unless the model
// is hidden. The fixture hands over a model with nothing pending, so what a test finds comes from
// its own change. Marks are therefore checked before synchronize and the scene node after it. The
// gizmo tests go the other way, from a drag to the element's transform and the undo stack.
app::model::sMatrix4x4 matrixOf(const glm::mat4 &matrix)
{
    app::model::sMatrix4x4 stored;
    // Keeps glm's column-major order, so the translation ends up in the last four floats. The
    // tests rely on this when they read column 3 or turn the stored floats back into a matrix with
    // make_mat4.
    std::memcpy(stored.m, glm::value_ptr(matrix), sizeof(stored.m));
    return stored;
}

// A new element without geometry, with a back side, in the document scene of a preview harness.
// The geometry service has answered the element's first fold (of an empty drawing) before the
// model is made, so each test starts from the same published snapshot however fast that ran.
class ModelFixture : public qv::test::FoldedPreviewTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure inside the base
        // SetUp has to be asked for before going on.
        if (HasFatalFailure())
            return;
        document = qv::test::emptyDocument();
        element = app::model::createQuorvelElement(document.get());
        // Set before the model exists, so it is not recorded as a change. The "no back side" case
        // needs it on, or switching it off would change nothing.
        element->set_backside(true);
        ASSERT_TRUE(qv::test::foldAfter(
            *document, element, [&] { document->model()->elementsList()->append(element); }));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        showInPreview(2);
        model = harness->scene->modelOf(element.get());
        ASSERT_TRUE(model);
        // Applies what the new model has recorded so far. Without it, the initial targets would
        // mix with those a test expects from its own change.
        harness->synchronize(sceneParams, false);
    }

    void TearDown() override
    {
        // A member of this fixture would otherwise live until the destructor, which runs after
        // TearDown, and so keep the model alive past the base class's clean-up.
        model.reset();
        FoldedPreviewTest::TearDown();
    }

public:
    // The change cases below change the element.
    using FoldedPreviewTest::element;

    std::shared_ptr<SurfaceMaterial> materialOf(Model::eSurface surface) const
    {
        // The cast gives null for a material of another type. The callers dereference the result
        // unchecked, so the three surfaces must carry a SurfaceMaterial.
        return std::dynamic_pointer_cast<SurfaceMaterial>(model->surface(surface)->material());
    }

    // The texture slots waiting for a reload, as (surface, slot) pairs.
    std::set<std::pair<int, int>> dirtySlots() const
    {
        // Three surfaces with two slots each give at most six pairs. Being a set, it compares
        // without regard to the order of the loops.
        std::set<std::pair<int, int>> dirty;
        for (const Model::eSurface surface : { Model::Front, Model::Back, Model::Side })
            for (const Slot slot : { SurfaceMaterial::RgbImage, SurfaceMaterial::FoilMask })
                if (materialOf(surface)->isDirty(slot))
                    dirty.insert({ surface, slot });
        return dirty;
    }

    toolbox::qt::model::ImageObjectPtr image()
    {
        QImage picture(8, 4, QImage::Format_RGBA8888);
        // A new QImage of a given size has uninitialised pixels, so it is filled before use.
        picture.fill(Qt::gray);
        return std::make_shared<toolbox::qt::model::ImageObject>(document.get(), picture);
    }

    std::shared_ptr<Model> model;
};

using QuorvelModel3DTest = ModelFixture;

TEST_F(QuorvelModel3DTest, aModelWithoutGeometryHasSourcedMaterialsAndNothingElse)
{
    EXPECT_TRUE(model->pendingUpdates().empty());
    for (const Model::eSurface surface : { Model::Front, Model::Back, Model::Side }) {
        EXPECT_FALSE(model->surface(surface)->mesh()) << surface;
        EXPECT_TRUE(materialOf(surface)->shaderProgram()) << surface;
    }
    EXPECT_FALSE(model->meshCollider());
    EXPECT_FALSE(model->dielineLines());
    EXPECT_TRUE(dirtySlots().empty());
}

struct ChangeCase
{
    const char *what;
    // Takes the fixture as an argument because the cases are built before a test's fixture exists;
    // the element is looked up only when the change runs.
    std::function<void(ModelFixture &)> change;
    std::set<Model::eUpdateTarget> pending;
    std::set<std::pair<int, int>> reloaded; // (surface, slot)
};

void PrintTo(const ChangeCase &c, std::ostream *out) { *out << c.what; }

class ModelChangeTest : public ModelFixture, public ::testing::WithParamInterface<ChangeCase>
{
};

// A change only records what the next synchronisation redoes; tints re-source a material
// without reloading its textures.
TEST_P(ModelChangeTest, recordsItsTargetsAndTextureSlots)
{
    const int before = harness->scene->modelCount();
    int redraws = 0;
    // Registered after SetUp, so messages from building the scene are not counted.
    MessageDispatcher::instance()->registerListener(harness->scene.get(),
        QString::fromLatin1(Quorvel::kPreviewUdate), [&](void *, const QVariant &) { ++redraws; });
    GetParam().change(*this);

    EXPECT_EQ(model->pendingUpdates(), GetParam().pending);
    EXPECT_EQ(dirtySlots(), GetParam().reloaded);
    // Only whether a redraw was asked for is checked, not how often. It has to stand before
    // synchronize, since applying a target can ask for redraws too.
    EXPECT_EQ(redraws > 0, !GetParam().pending.empty());
    EXPECT_EQ(harness->scene->modelCount(), std::size_t(before));

    harness->synchronize(sceneParams, false);
    EXPECT_TRUE(model->pendingUpdates().empty());
    // With the back side switched off, its two slots may stay marked after the synchronisation; in
    // the other cases they must all be clear.
    EXPECT_TRUE(dirtySlots().empty() || !element->get_backside())
        << "a synchronisation reloads what was marked";
}

// Each row gives the change, the targets it marks and the slots it reloads. Front artwork marks
// FrontMaterial and its RgbImage slot, while a front tint marks FrontMaterial alone. Switching off
// the back side is one target but both back slots. The last two rows expect no mark at all, and so
// no redraw.
INSTANTIATE_TEST_SUITE_P(Changes, ModelChangeTest,
    ::testing::Values(ChangeCase { "transform",
                          [](ModelFixture &f) {
                              f.element->set_transform(
                                  matrixOf(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f))));
                          },
                          { Model::Transform }, {} },
        ChangeCase { "front tint",
            [](ModelFixture &f) { f.element->materialFront()->set_rgbTint(Qt::red); },
            { Model::FrontMaterial }, {} },
        ChangeCase { "front artwork",
            [](ModelFixture &f) { f.element->materialFront()->set_rgbImage(f.image()); },
            { Model::FrontMaterial }, { { Model::Front, SurfaceMaterial::RgbImage } } },
        ChangeCase { "front foil",
            [](ModelFixture &f) { f.element->materialFront()->set_foilMask(f.image()); },
            { Model::FrontMaterial }, { { Model::Front, SurfaceMaterial::FoilMask } } },
        ChangeCase { "back tint",
            [](ModelFixture &f) { f.element->materialBack()->set_foilTint(Qt::blue); },
            { Model::BackMaterial }, {} },
        ChangeCase { "back artwork",
            [](ModelFixture &f) { f.element->materialBack()->set_rgbImage(f.image()); },
            { Model::BackMaterial }, { { Model::Back, SurfaceMaterial::RgbImage } } },
        ChangeCase { "no back side", [](ModelFixture &f) { f.element->set_backside(false); },
            { Model::BackMaterial },
            { { Model::Back, SurfaceMaterial::RgbImage },
                { Model::Back, SurfaceMaterial::FoilMask } } },
        ChangeCase { "side tint",
            [](ModelFixture &f) { f.element->set_sideTintColor(QColor(10, 20, 30)); },
            { Model::SideMaterial }, {} },
        ChangeCase { "side image",
            [](ModelFixture &f) { f.element->set_sideResourceName(QStringLiteral("other.png")); },
            { Model::SideMaterial }, { { Model::Side, SurfaceMaterial::RgbImage } } },
        ChangeCase {
            "name", [](ModelFixture &f) { f.element->set_name(QStringLiteral("Lid")); }, {}, {} },
        ChangeCase {
            "fold progress", [](ModelFixture &f) { f.element->set_animation(0.5); }, {}, {} }),
    qv::test::NameFromWhat());

TEST_F(QuorvelModel3DTest, aHiddenModelFreesItsTexturesAndCollectsItsTargets)
{
    element->materialFront()->set_rgbImage(image());
    harness->synchronize(sceneParams, false);
    // The texture must be loaded first, or finding none after hiding would prove nothing.
    ASSERT_TRUE(materialOf(Model::Front)->texture(SurfaceMaterial::RgbImage));

    // Hiding frees the textures at once: the checks below run without a synchronisation in
    // between.
    element->set_visible(false);
    EXPECT_FALSE(model->isVisible());
    for (const Model::eSurface surface : { Model::Front, Model::Back, Model::Side })
        EXPECT_FALSE(materialOf(surface)->texture(SurfaceMaterial::RgbImage)) << surface;
    element->set_transform(matrixOf(glm::translate(glm::mat4(1.0f), glm::vec3(2.0f))));
    harness->synchronize(sceneParams, false);
    EXPECT_EQ(model->pendingUpdates(), std::set<Model::eUpdateTarget> { Model::Transform })
        << "nothing is applied while hidden";

    element->set_visible(true);
    EXPECT_TRUE(model->isVisible());
    // The transform kept from the hidden time is joined by the three materials, whose textures
    // were freed. That also marks both slots of each surface, 3 * 2 = 6, including those without
    // an image.
    EXPECT_EQ(model->pendingUpdates(),
        (std::set<Model::eUpdateTarget> {
            Model::Transform, Model::FrontMaterial, Model::BackMaterial, Model::SideMaterial }));
    EXPECT_EQ(dirtySlots().size(), 6u);
    harness->synchronize(sceneParams, false);
    EXPECT_TRUE(model->pendingUpdates().empty());
    EXPECT_FLOAT_EQ(model->localTransform()[3].x, 2.0f);
    EXPECT_TRUE(materialOf(Model::Front)->texture(SurfaceMaterial::RgbImage));
}

TEST_F(QuorvelModel3DTest, aReloadReSourcesTheFrontAndBackMaterials)
{
    element->materialFront()->set_rgbTint(Qt::green);
    element->materialBack()->set_rgbTint(Qt::blue);
    harness->synchronize(sceneParams, false);
    // Puts the materials out of step with the element behind the model's back: a null source turns
    // the tint white and marks no target. A plain synchronisation thus leaves the white, and only
    // the one with the reload flag brings back green and blue.
    for (const Model::eSurface surface : { Model::Front, Model::Back })
        materialOf(surface)->setSource(backendPtr(), nullptr, false);

    harness->synchronize(sceneParams, false);
    EXPECT_EQ(materialOf(Model::Front)->tint(SurfaceMaterial::RgbImage), QColor(Qt::white));
    harness->synchronize(sceneParams, true);
    EXPECT_EQ(materialOf(Model::Front)->tint(SurfaceMaterial::RgbImage), QColor(Qt::green));
    EXPECT_EQ(materialOf(Model::Back)->tint(SurfaceMaterial::RgbImage), QColor(Qt::blue));
}

// A change that arrives while a target is applied (here from the redraw the transform asks
// for) is applied too, not dropped with the target that was being applied.
TEST_F(QuorvelModel3DTest, aRequestArrivingWhileATargetIsAppliedIsKept)
{
    const glm::mat4 first = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f));
    const glm::mat4 second = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f));
    // Stays off during the first set_transform, which sends the same message itself; otherwise the
    // second change would arrive before the synchronisation instead of in the middle of it.
    bool armed = false;
    MessageDispatcher::instance()->registerListener(harness->scene.get(),
        QString::fromLatin1(Quorvel::kPreviewUdate), [&](void *, const QVariant &) {
            if (!armed)
                return;
            // Cleared before the element is changed, because that change sends this message again
            // and the listener would call itself without end.
            armed = false;
            element->set_transform(matrixOf(second));
        });
    element->set_transform(matrixOf(first));
    armed = true;
    harness->synchronize(sceneParams, false);

    // Proves that the listener did run inside synchronize. The x of 5 rather than 3 below then
    // shows that the same call also applied the second transform.
    EXPECT_FALSE(armed);
    EXPECT_TRUE(model->pendingUpdates().empty());
    EXPECT_FLOAT_EQ(model->localTransform()[3].x, 5.0f);
}

TEST_F(QuorvelModel3DTest, eachGizmoDragIsOneUndoCommandOfItsOwn)
{
    QUndoStack *stack = document->undoStack();
    const auto gizmo = std::make_shared<GizmoControl>();
    model->attachGizmo(gizmo);
    const auto at = [](float x) { return matrixOf(glm::translate(glm::mat4(1.0f), { x, 0, 0 })); };
    // One drag runs from beginEdit to endEdit, and the positions between them merge into a single
    // undo command. They are absolute, not offsets: after 5 and 6 the element stands at 6.
    const auto drag = [&](const std::vector<float> &steps) {
        gizmo->beginEdit(nullptr);
        for (const float x : steps)
            gizmo->setPosition({ x, 0, 0 });
        gizmo->endEdit(nullptr);
    };
    element->set_transform(at(1));
    const int before = stack->count();

    drag({ 2, 3, 4 });
    EXPECT_EQ(stack->count(), before + 1);
    drag({ 5, 6 });
    EXPECT_EQ(stack->count(), before + 2) << "not merged into the drag before";
    drag({});
    EXPECT_EQ(stack->count(), before + 2) << "a click changes nothing";
    EXPECT_TRUE(element->get_transform() == at(6));
    harness->synchronize(sceneParams, false);
    EXPECT_EQ(model->localTransform(), glm::make_mat4(at(6).m)) << "the node follows";

    // Undo skips the positions inside a drag: from 6 straight to 4, where the first drag ended,
    // then to 1, where it began.
    stack->undo();
    EXPECT_TRUE(element->get_transform() == at(4));
    stack->undo();
    EXPECT_TRUE(element->get_transform() == at(1));
    stack->redo();
    EXPECT_TRUE(element->get_transform() == at(4));
    stack->redo();
    EXPECT_TRUE(element->get_transform() == at(6));

    // Both drags have been redone, so the stack is at its top. Pushing below the top would discard
    // the undone commands and spoil the count.
    element->set_transform(at(7));
    EXPECT_EQ(stack->count(), before + 3) << "a change after a drag is a step of its own";
}

// Right after a project is opened the history is empty: the first drag is its first step, and
// the second drag is sealed off from it as from any other.
TEST_F(QuorvelModel3DTest, twoDragsRightAfterTheHistoryIsClearedAreTwoUndoSteps)
{
    QUndoStack *stack = document->undoStack();
    const auto gizmo = std::make_shared<GizmoControl>();
    model->attachGizmo(gizmo);
    const auto at = [](float x) { return matrixOf(glm::translate(glm::mat4(1.0f), { x, 0, 0 })); };
    const auto drag = [&](const std::vector<float> &steps) {
        gizmo->beginEdit(nullptr);
        for (const float x : steps)
            gizmo->setPosition({ x, 0, 0 });
        gizmo->endEdit(nullptr);
    };
    element->set_transform(at(1));
    // As opening a project does.
    stack->clear();
    ASSERT_EQ(stack->count(), 0);

    drag({ 2, 3 });
    EXPECT_EQ(stack->count(), 1);
    drag({ 4, 5 });
    EXPECT_EQ(stack->count(), 2) << "the second drag merged into the first";
    stack->undo();
    EXPECT_TRUE(element->get_transform() == at(3));
    stack->undo();
    EXPECT_TRUE(element->get_transform() == at(1));
}

} // namespace
