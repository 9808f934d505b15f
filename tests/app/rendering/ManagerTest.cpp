// The renderer list: titles, image formats for the save dialog, and the renderers it makes.
#include "app/rendering/Manager.h"

#include "app/model/QuorvelDocument.h"
#include "app/model/registerModelTypes.h"
#include "app/rendering/opengl/Renderer.h"
#include "app/rendering/vantrel/Renderer.h"

#include <QQmlEngine>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using app::rendering::Manager;

namespace {

// Registers the model types before the document is built, and gives each document an undo stack of
// its own, so no test sees the edits of another.
std::shared_ptr<app::model::QuorvelDocument> newDocument()
{
    app::model::registerModelTypes();
    return std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
}

TEST(RenderingManagerTest, listsTheRenderersAndTheImageFormats)
{
    // Neither list may depend on an open document: the provider returns null here, and both are
    // still expected in full.
    Manager manager([] { return nullptr; });
    EXPECT_EQ(manager.renderers(), QStringList({ "Built-In Renderer", "Vantrel Renderer" }));
    EXPECT_EQ(manager.imageFormats(),
        QVariantList({ QStringList { "JPEG files", "jpg" }, QStringList { "PNG files", "png" } }));
}

struct MakeCase
{
    int index;
    const char *className; // null: nothing is made
};

// GoogleTest finds this by the namespace of its argument, so it has to stay beside MakeCase;
// without it a failure would show the raw bytes of the row.
void PrintTo(const MakeCase &c, std::ostream *out) { *out << "index " << c.index; }

class RenderingManagerMakeTest : public ::testing::TestWithParam<MakeCase>
{
};

TEST_P(RenderingManagerMakeTest, makesANewRendererForTheOpenDocument)
{
    const auto document = newDocument();
    Manager manager([document] { return document; });
    // The unique_ptr frees the object, since no QML engine runs here to collect it, although it is
    // marked below as owned by JavaScript.
    std::unique_ptr<app::rendering::IRenderer> renderer(manager.make(GetParam().index));
    if (!GetParam().className) {
        EXPECT_FALSE(renderer);
        return;
    }
    ASSERT_TRUE(renderer);
    EXPECT_STREQ(renderer->metaObject()->className(), GetParam().className);
    EXPECT_EQ(QQmlEngine::objectOwnership(renderer.get()), QQmlEngine::JavaScriptOwnership);
    // Read by name, as QML would: a property that was renamed or dropped gives an invalid QVariant
    // and fails the comparison.
    EXPECT_EQ(renderer->property("width"), 800);
    EXPECT_EQ(renderer->property("height"), 600);
    EXPECT_EQ(renderer->property("passes"), 32);
    for (const char *name : { "transparent", "clipboard", "file", "running" })
        EXPECT_EQ(renderer->property(name), false) << name;
    // A second call makes another object.
    std::unique_ptr<app::rendering::IRenderer> other(manager.make(GetParam().index));
    // The first renderer is still alive here, so equal addresses could not come from reused
    // memory.
    EXPECT_NE(other.get(), renderer.get());
}

// The rows take both valid indices and the nearest one outside at either end. Test names may not
// hold a minus sign, so the index is shifted by one: -1 becomes "index_0" and 2 becomes "index_3".
INSTANTIATE_TEST_SUITE_P(Indices, RenderingManagerMakeTest,
    ::testing::Values(MakeCase { -1, nullptr }, MakeCase { 0, "app::rendering::opengl::Renderer" },
        MakeCase { 1, "app::rendering::vantrel::Renderer" }, MakeCase { 2, nullptr }),
    [](const auto &row) { return "index_" + std::to_string(row.param.index + 1); });

// An added entry is listed last and made by its own factory for the open document.
TEST(RenderingManagerTest, addedRendererIsListedAndMadeForTheOpenDocument)
{
    const auto document = newDocument();
    Manager manager([document] { return document; });
    std::shared_ptr<app::model::QuorvelDocument> madeFor;
    // The factory writes to a local variable by reference, so it may run only while this test's
    // scope lasts.
    manager.add({ QStringLiteral("Extra"), [&madeFor](const auto &doc) {
                     madeFor = doc;
                     return new app::rendering::vantrel::Renderer(doc);
                 } });
    EXPECT_EQ(
        manager.renderers(), QStringList({ "Built-In Renderer", "Vantrel Renderer", "Extra" }));
    // The two standard entries keep 0 and 1, so the added one is 2 and 3 is already past the end.
    std::unique_ptr<app::rendering::IRenderer> renderer(manager.make(2));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(madeFor, document);
    // The factory above sets no ownership, yet an added renderer must end up marked like the
    // standard ones.
    EXPECT_EQ(QQmlEngine::objectOwnership(renderer.get()), QQmlEngine::JavaScriptOwnership);
    EXPECT_EQ(manager.make(3), nullptr);
}

} // namespace
