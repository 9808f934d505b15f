/*
 * Exercises the document, layer and artboard wrappers against a fake host whose model,
 * document->content, the tests also read and edit directly. A test sets up state on one side and
 * checks it on the other: a wrapper call must show in the model, and an edit of the model in the
 * next wrapper call. host.failCalls makes a named host call fail, and host.calls() is the log by
 * which the order and number of calls are checked; clearCalls empties it where a count must cover
 * a single step.
 */
#include "plugin/api/Document.h"
#include "plugin/api/Artboard.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tools/fake_illustrator/ArtTree.h"

#include <algorithm>

using Strings = std::vector<std::string>;

namespace {

class DocumentTest : public qv::test::PluginHostFixture
{
protected:
    static Strings layerNames(const std::vector<plugin::logic::LayerPtr> &layers)
    {
        Strings names;
        for (const auto &layer : layers)
            names.push_back(layer->name());
        return names;
    }
    // An exception other than PluginException passes through and fails the test; an operation that
    // returns gives a text that no expected message equals.
    static std::string messageOf(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const PluginException &e) {
            return e.message();
        }
        return "no exception";
    }
};

TEST_F(DocumentTest, listsTopLevelLayersVisibleOrAll)
{
    const api::Document doc;
    // "Artwork" has a hidden sublayer and is listed all the same.
    EXPECT_EQ(layerNames(doc.enumLayers(true)), (Strings { "Quorvel", "Artwork", "Quorvel Back" }));
    // The flag goes straight into the model and the same doc must see it, so enumLayers has to ask
    // the host anew.
    document->content.layers[2].visible = false;
    EXPECT_EQ(layerNames(doc.enumLayers(true)), (Strings { "Quorvel", "Artwork" }));
    EXPECT_EQ(
        layerNames(doc.enumLayers(false)), (Strings { "Quorvel", "Artwork", "Quorvel Back" }));
}

TEST_F(DocumentTest, makesLayersAboveAReferenceOrAboveAll)
{
    const api::Document doc;
    const auto top = doc.makeLayer(api::Layer(nullptr));
    top->setName("top");
    // With "top" in front, index 2 is "Artwork". The cast is needed because the list holds the
    // logic layer type while makeLayer takes an api::Layer.
    const auto reference = std::static_pointer_cast<api::Layer>(doc.enumLayers(false).at(2));
    doc.makeLayer(*reference)->setName("above Artwork");
    EXPECT_EQ(layerNames(doc.enumLayers(false)),
        (Strings { "top", "Quorvel", "above Artwork", "Artwork", "Quorvel Back" }));
}

TEST_F(DocumentTest, artboardsByIndex)
{
    const auto boards = api::Document().artboards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0]->name(), "Front");
    EXPECT_EQ(boards[1]->name(), "Back");
    EXPECT_EQ(boards[1]->bounds(), plugin::logic::Bounds(320, 400, 620, 0));
    EXPECT_EQ(std::static_pointer_cast<api::Artboard>(boards[1])->index(), 1);

    // An unnamed artboard is called by its index plus one, so index 0 reads as "Artboard 1".
    document->content.artboards[0].name.clear();
    EXPECT_EQ(api::Artboard(0).name(), "Artboard 1");

    // An index past the end can be wrapped without an error; isValid tells, and reading the bounds
    // throws.
    EXPECT_TRUE(api::Artboard(1).isValid());
    EXPECT_FALSE(api::Artboard(2).isValid());
    EXPECT_EQ(messageOf([] { api::Artboard(2).bounds(); }),
        "ai::ArtboardProperties::GetPosition() failed in Artboard::bounds() (error code 'PARM')");
}

TEST_F(DocumentTest, contentHoldsTheLayersReachingTheArtboardTouchingIncluded)
{
    document->content.layers[0].art.resize(1); // the outline alone: x 0 to 300
    // The strip shares just the edge x = 300 with the outline. The back layer, from x 320, lies
    // beyond the strip's right edge at 310 and must not count.
    const auto board = api::Artboard::makeNew("Strip", { 300, 400, 310, 0 });
    const api::ArtSet content = board->content();
    ASSERT_EQ(content.count(), 2u);
    EXPECT_EQ(content.getItem(0).handle(),
        api::Layer(fake_illustrator::ArtTree::layerHandle(document->content.layers[0].id))
            .firstArt()
            .handle());
    EXPECT_EQ(content.getItem(1).handle(),
        api::Layer(fake_illustrator::ArtTree::layerHandle(document->content.layers[1].id))
            .firstArt()
            .handle());
}

TEST_F(DocumentTest, makeNewAddsANamedArtboardInSinglePrecision)
{
    const auto board = api::Artboard::makeNew("Quorvel Back", { 0.1, 400, 300, 0 });
    EXPECT_EQ(board->index(), 2);
    ASSERT_EQ(document->content.artboards.size(), 3u);
    EXPECT_EQ(document->content.artboards[2].name, "Quorvel Back");
    // 0.1 has no exact binary form: the float nearest to it differs from the double, so the
    // expected value goes through float as well.
    EXPECT_EQ(document->content.artboards[2].bounds.left, double(0.1f));

    EXPECT_EQ(messageOf([] {
        api::Artboard::makeNew("far", { 9000, 400, 9300, 0 });
    }),
        "Unable to create backside artboard. Please make sure there is enough space and try "
        "again. (error code 'AOoC')");
    host.failCalls("AIArtboardSuite::AddNew", kBadParameterErr);
    EXPECT_EQ(messageOf([] {
        api::Artboard::makeNew("b", { 0, 1, 1, 0 });
    }),
        "ai::ArtboardList::AddNew() failed in Artboard::makeNew() (error code 'PARM')");
    EXPECT_EQ(document->content.artboards.size(), 3u);
    // The helpers give the list and the record back on the way out.
    const auto &calls = host.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Strings(calls.end() - 2, calls.end()),
        (Strings { "AIArtboardSuite::ReleaseArtboardList", "AIArtboardSuite::Dispose" }));
}

TEST_F(DocumentTest, setBoundsMovesTheContentByTheTopLeftDelta)
{
    api::Artboard(0).setBounds({ 10, 420, 330, 0 }, true);
    EXPECT_EQ(api::Artboard(0).bounds(), plugin::logic::Bounds(10, 420, 330, 0));
    // A reference into the model, so the checks further down see the later moves too.
    const auto &outline = document->content.layers[0].art[0].segments;
    EXPECT_EQ(outline[0].p.x, 10);
    EXPECT_EQ(outline[0].p.y, 20);
    EXPECT_EQ(document->content.layers[1].art[0].bounds.top, 420);
    // The back layer lies beside the artboard and stays.
    EXPECT_EQ(document->content.layers[2].art[0].bounds.left, 320);

    // Only right and bottom change: a zero move, applied all the same to the three layers the
    // artboard now reaches (the back layer at x 320 included).
    host.clearCalls();
    api::Artboard(0).setBounds({ 10, 420, 350, -20 }, true);
    EXPECT_EQ(outline[0].p.x, 10);
    // Positions can't show a zero move, but the call count does: one call for each layer reached.
    EXPECT_EQ(std::count(host.calls().begin(), host.calls().end(),
                  std::string("AITransformArtSuite::TransformArt")),
        3);
    EXPECT_EQ(document->content.layers[2].art[0].bounds.left, 320);

    host.clearCalls();
    // The artboard's left edge goes back from 10 to 0 while the outline stays at 10.
    api::Artboard(0).setBounds({ 0, 400, 300, 0 }, false);
    EXPECT_EQ(outline[0].p.x, 10);
    EXPECT_EQ(std::count(host.calls().begin(), host.calls().end(),
                  std::string("AITransformArtSuite::TransformArt")),
        0);
}

TEST_F(DocumentTest, setBoundsStopsAtTheFirstFailure)
{
    host.failCalls("AITransformArtSuite::TransformArt", kCantHappenErr);
    EXPECT_EQ(messageOf([] {
        api::Artboard(0).setBounds({ 10, 420, 330, 0 }, true);
    }),
        "AITransformArtSuite::TransformArt() failed in ArtBoard::setBounds() (error code 'CANT')");
    // Passing false leaves the content alone, so the message can come from SetPosition even if
    // TransformArt is still set to fail.
    host.failCalls("AIArtboardSuite::SetPosition", kBadParameterErr);
    EXPECT_EQ(messageOf([] {
        api::Artboard(0).setBounds({ 10, 420, 330, 0 }, false);
    }),
        "ai::ArtboardProperties::SetPosition() failed in ArtBoard::setBounds() (error code "
        "'PARM')");
}

} // namespace
