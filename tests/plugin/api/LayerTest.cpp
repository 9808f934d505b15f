/*
 * Checks the layer wrapper and LayerUnlocker against the fixture's document, whose top-level
 * layers are "Dieline", "Locked hidden" and "Empty" in that order. Tests act through layer(name)
 * and read the outcome from the wrapper or from layerModel(name), the record behind it. The
 * unlocker works by scope: it changes the layer when built and puts the old state back when
 * destroyed, so each use sits in a block of its own.
 */
#include "plugin/api/LayerUnlocker.h"
#include "tests/plugin/api/ApiFixture.h"

using Strings = std::vector<std::string>;

namespace {

class LayerTest : public qv::test::ApiFixture
{
};

TEST_F(LayerTest, readsAndChangesTheLayer)
{
    const auto dieline = layer("Dieline");
    EXPECT_EQ(dieline->name(), "Dieline");
    EXPECT_TRUE(dieline->visible());
    EXPECT_FALSE(dieline->locked());
    dieline->setName("Quorvel ✂");
    EXPECT_EQ(layerModel("Quorvel ✂").name, "Quorvel ✂");
    dieline->lock();
    EXPECT_TRUE(dieline->locked());
    dieline->setVisible(false);
    EXPECT_FALSE(layerModel("Quorvel ✂").visible);

    EXPECT_TRUE(layer("Empty")->findArtworkBounds().isEmpty());
    const plugin::logic::Bounds bounds = layer("Locked hidden")->findArtworkBounds();
    EXPECT_EQ(bounds, plugin::logic::Bounds(-10, 90, 50, 20));
}

TEST_F(LayerTest, walksTheLayerTree)
{
    const auto locked = layer("Locked hidden");
    const auto children = locked->enumChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name(), "Sub A");
    EXPECT_EQ(children[1]->name(), "Sub B");
    EXPECT_EQ(children[0]->parent().handle(), locked->handle());
    // A missing relative, here the parent of a top-level layer, comes back as an empty wrapper and
    // not as an error.
    EXPECT_TRUE(locked->parent().isEmpty());
    EXPECT_EQ(locked->previous().name(), "Dieline");
    EXPECT_EQ(locked->next().name(), "Empty");
    EXPECT_TRUE(layer("Empty")->next().isEmpty());
    EXPECT_TRUE(layer("Empty")->enumChildren().empty());
    EXPECT_EQ(names(locked->firstArt().children()), (Strings { "photo", "<Group>", "<Group>" }));

    auto empty = layer("Empty");
    empty->deleteLayer();
    // deleteLayer also clears the wrapper it is called on, so the dead handle is not kept.
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(tree->content.layers.size(), 2u);
}

TEST_F(LayerTest, unlockerRestoresALockedHiddenLayer)
{
    {
        const api::LayerUnlocker unlocker(layer("Locked hidden"), true);
        EXPECT_FALSE(layerModel("Locked hidden").locked);
        EXPECT_TRUE(layerModel("Locked hidden").visible);
    }
    EXPECT_TRUE(layerModel("Locked hidden").locked);
    EXPECT_FALSE(layerModel("Locked hidden").visible);

    // Without makeVisible it stays hidden throughout.
    {
        const api::LayerUnlocker unlocker(layer("Locked hidden"), false);
        EXPECT_FALSE(layerModel("Locked hidden").visible);
    }
}

TEST_F(LayerTest, unlockerLeavesAnEditableVisibleLayerAlone)
{
    host.clearCalls();
    {
        const api::LayerUnlocker unlocker(layer("Dieline"), true);
    }
    // The whole log must match: two queries and no setter, neither on building nor on destroying
    // the unlocker.
    EXPECT_EQ(host.calls(),
        (Strings { "AILayerSuite::GetLayerEditable", "AILayerSuite::GetLayerVisible" }));
}

} // namespace
