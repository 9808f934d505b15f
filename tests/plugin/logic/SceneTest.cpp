/*
 * Runs the scene logic on documents built from plain values and checks what it decides for the
 * front and the back: the layer, the artboard, the names and the bounds. Specs of layers and
 * artboards become a PlainDocument, which goes into an Input with names, overrides and sizes;
 * process() takes that, and the results are read from scene.front and scene.back. One table covers
 * the choice of layers and artboards, another the placing of both sides on the canvas. A test
 * between them runs process() twice on one scene.
 */
#include "plugin/logic/Scene.h"
#include "tests/plugin/logic/PlainDocument.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using plugin::logic::Bounds;
using plugin::logic::Input;
using plugin::logic::Scene;
using namespace qv::test;

namespace {

// A default Bounds is empty, which here means a layer without art.
const Bounds kNoArt;
// Left, top, right, bottom: 612 wide and 792 high.
const Bounds kLetter(0, 792, 612, 0);

struct LayerSpec
{
    const char *name;
    bool visible;
    Bounds art;
};

struct BoardSpec
{
    const char *name;
    Bounds bounds;
};

struct ChoiceCase
{
    const char *what;
    std::vector<LayerSpec> layers;
    std::vector<BoardSpec> boards;
    // Names looked for inside the layers' names, in order of preference; with none given the scene
    // uses "Quorvel".
    std::vector<std::string> layerNames;
    std::string frontOverride;
    // The expected choice: layer and artboard names, "" for none.
    const char *frontLayer;
    const char *frontBoard;
    const char *backLayer;
    const char *backBoard;
};

void PrintTo(const ChoiceCase &c, std::ostream *out) { *out << c.what; }

std::shared_ptr<PlainDocument> makeDocument(
    const std::vector<LayerSpec> &layers, const std::vector<BoardSpec> &boards)
{
    auto document = std::make_shared<PlainDocument>();
    for (const LayerSpec &layer : layers)
        document->layers.push_back(
            std::make_shared<PlainLayer>(layer.name, layer.visible, layer.art));
    for (const BoardSpec &board : boards)
        document->boards.push_back(std::make_shared<PlainArtboard>(board.name, board.bounds));
    return document;
}

// Takes layers and artboards alike through their common base. A missing one becomes an empty text,
// so a row can expect "none" without a null check in the test.
std::string nameOf(const std::shared_ptr<plugin::logic::INamedObject> &object)
{
    return object ? object->name() : std::string();
}

class SceneChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(SceneChoiceTest, choosesLayersAndArtboards)
{
    const ChoiceCase &row = GetParam();
    Input input;
    input.document = makeDocument(row.layers, row.boards);
    input.layerNames = row.layerNames;
    input.frontNameOverride = row.frontOverride;
    Scene scene;
    scene.process(input);
    EXPECT_EQ(nameOf(scene.front.layer), row.frontLayer);
    EXPECT_EQ(nameOf(scene.front.artboard), row.frontBoard);
    EXPECT_EQ(nameOf(scene.back.layer), row.backLayer);
    EXPECT_EQ(nameOf(scene.back.artboard), row.backBoard);
}

// "Quorvel Back" also contains "Quorvel", yet it becomes the back and not a second front. With the
// names "Box" and "Quorvel", the layer "Box Front" wins although "Quorvel" stands before it in the
// document, as the order of the names counts first. Art from 1300 to 1400 lies on "Three", which
// spans 1300 to 1912 and so beats the artboard called "Quorvel". Art off every artboard leaves the
// front on the first one, but the back without any.
INSTANTIATE_TEST_SUITE_P(Documents, SceneChoiceTest,
    ::testing::Values(
        ChoiceCase { "default names: a layer matching both is the back",
            { { "Quorvel", true, kLetter }, { "Quorvel Back", true, kNoArt } },
            { { "Artboard 1", kLetter } }, {}, "", "Quorvel", "Artboard 1", "Quorvel Back", "" },
        ChoiceCase { "containment ignores case, a hidden layer is not seen",
            { { "my QUORVEL box", false, kLetter }, { "the quorvel Box", true, kLetter } },
            { { "Artboard 1", kLetter } }, {}, "", "the quorvel Box", "Artboard 1", "", "" },
        ChoiceCase { "containment ignores case beyond ASCII",
            { { "ÄRGER Ölkarton", true, kLetter } }, { { "Artboard 1", kLetter } }, { "ölkarton" },
            "", "ÄRGER Ölkarton", "Artboard 1", "", "" },
        ChoiceCase { "an override matches whole names in any case only",
            { { "Dieline cut", true, kLetter }, { "DIELINE", true, kLetter } },
            { { "Artboard 1", kLetter } }, {}, "dieline", "DIELINE", "Artboard 1", "", "" },
        ChoiceCase { "the first name's matches come first",
            { { "Quorvel", true, kLetter }, { "Box Front", true, kLetter } },
            { { "Artboard 1", kLetter } }, { "Box", "Quorvel" }, "", "Box Front", "Artboard 1", "",
            "" },
        ChoiceCase { "the artboard under the art wins over one named for the side",
            { { "Quorvel", true, Bounds(1300, 700, 1400, 600) } },
            { { "Quorvel", kLetter }, { "Two", Bounds(650, 792, 1262, 0) },
                { "Three", Bounds(1300, 792, 1912, 0) } },
            {}, "", "Quorvel", "Three", "", "" },
        ChoiceCase { "art off every artboard: the front takes the first, the back none",
            { { "Quorvel", true, Bounds(5000, 100, 5100, 0) },
                { "Quorvel Back", true, Bounds(6000, 100, 6100, 0) } },
            { { "One", kLetter }, { "Two", Bounds(700, 792, 1312, 0) } }, {}, "", "Quorvel", "One",
            "Quorvel Back", "" },
        ChoiceCase { "an artboard named for the back", { { "Quorvel", true, kLetter } },
            { { "One", kLetter }, { "quorvel back", Bounds(700, 792, 1312, 0) } }, {}, "",
            "Quorvel", "One", "", "quorvel back" }),
    NameFromWhat());

TEST(SceneTest, namesSidesWithoutLayersAndPlansTheBackToTheRight)
{
    Input input;
    // The layer "Art" matches neither side, so both get their names from the defaults; the front
    // still takes the only artboard.
    input.document = makeDocument(
        { { "Art", true, Bounds(5000, 100, 5100, 0) } }, { { "One", Bounds(0, 600, 400, 0) } });
    input.artboardGap = 20;
    Scene scene;
    scene.process(input);
    EXPECT_EQ(scene.front.layerName, "Quorvel");
    EXPECT_EQ(scene.front.artboardName, "One");
    EXPECT_EQ(scene.back.layerName, "Quorvel Back");
    EXPECT_EQ(scene.back.artboardName, "Quorvel Back");
    // The back repeats the front's size one gap to its right: it starts at 400 + 20 = 420 and ends
    // at 420 + 400 = 820.
    EXPECT_EQ(scene.back.bounds, Bounds(420, 600, 820, 0));
    // The scene's own input holds the default that was filled in for the missing names.
    EXPECT_EQ(scene.input.layerNames, std::vector<std::string> { "Quorvel" });

    // A second run starts afresh: with an override the side is named after it.
    input.backNameOverride = "Reverse";
    scene.process(input);
    EXPECT_EQ(scene.back.layerName, "Reverse");
    EXPECT_FALSE(scene.back.layer);
    // Still one layer: those of the first run must not pile up.
    EXPECT_EQ(scene.layers.size(), 1u);
}

struct PlanCase
{
    const char *what;
    std::vector<LayerSpec> layers;
    std::vector<BoardSpec> boards;
    // Width, then height.
    Input::sSize layout;
    Bounds front;
    Bounds back; // an empty Bounds(): expected empty
};

void PrintTo(const PlanCase &c, std::ostream *out) { *out << c.what; }

class ScenePlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(ScenePlanTest, fitsBothSidesIntoTheCanvas)
{
    const PlanCase &row = GetParam();
    Input input;
    input.document = makeDocument(row.layers, row.boards);
    input.layoutSize = row.layout;
    input.artboardGap = 20;
    Scene scene;
    scene.process(input);
    // Empty bounds are never equal, not even to each other, so an expected empty one is checked
    // with isEmpty() and its edges are not compared.
    const auto expectBounds = [](const Bounds &actual, const Bounds &expected) {
        if (expected.isEmpty()) {
            EXPECT_TRUE(actual.isEmpty());
            return;
        }
        EXPECT_DOUBLE_EQ(actual.left, expected.left);
        EXPECT_DOUBLE_EQ(actual.top, expected.top);
        EXPECT_DOUBLE_EQ(actual.right, expected.right);
        EXPECT_DOUBLE_EQ(actual.bottom, expected.bottom);
    };
    expectBounds(scene.front.bounds, row.front);
    expectBounds(scene.back.bounds, row.back);
}

// Two new sides 300 wide with a gap of 20 span 0 to 620. Artboards ending at 8700 both move left
// by 509, so that the right edge comes to 8191 and the distance of 100 between them stays. Sides
// 9000 wide do not fit next to each other, so they are stacked around y = 0, each 10 away from it
// to make up the gap of 20; sides 9000 high are set around x = 0 in the same way. With both
// measures at 9000 only the front is placed, centred on the origin.
INSTANTIATE_TEST_SUITE_P(Layouts, ScenePlanTest,
    ::testing::Values(PlanCase { "new artboards that fit stay where they are", {}, {}, { 300, 200 },
                          Bounds(0, 200, 300, 0), Bounds(320, 200, 620, 0) },
        PlanCase { "artboards beyond the canvas move back together",
            { { "Quorvel", true, Bounds(8000, 300, 8100, 200) },
                { "Quorvel Back", true, Bounds(8450, 300, 8500, 200) } },
            { { "A", Bounds(8000, 300, 8300, 100) }, { "B", Bounds(8400, 300, 8700, 100) } },
            { 300, 200 }, Bounds(7491, 300, 7791, 100), Bounds(7891, 300, 8191, 100) },
        PlanCase { "wider than half the canvas: the front above the back", {}, {}, { 9000, 200 },
            Bounds(-4500, 210, 4500, 10), Bounds(-4500, -10, 4500, -210) },
        PlanCase { "higher than half the canvas: the front right of the back", {}, {},
            { 200, 9000 }, Bounds(10, 4500, 210, -4500), Bounds(-210, 4500, -10, -4500) },
        PlanCase { "larger than half the canvas both ways: the front alone, centred", {}, {},
            { 9000, 9000 }, Bounds(-4500, 4500, 4500, -4500), Bounds() },
        PlanCase {
            "wider than the canvas: nothing fits", {}, {}, { 17000, 200 }, Bounds(), Bounds() },
        PlanCase {
            "higher than the canvas: nothing fits", {}, {}, { 200, 17000 }, Bounds(), Bounds() }),
    NameFromWhat());

} // namespace
