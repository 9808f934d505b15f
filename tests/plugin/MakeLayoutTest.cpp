/*
 * Pushes small dielines through QuorvelPlugin::processMessage() into the fake Illustrator host and
 * checks the layers, paths, colours, artboards and undo steps that the host then holds. sheet()
 * and markers() build the usual request, and push() sends it and turns the reply into an empty
 * string or the error text. Tests arrange the document or the host first, push, and then look the
 * result up anew, because a push replaces the dieline layer. One test drives MakeLayoutHelper step
 * by step and so has to fill the shared marker settings itself; the fixture releases them after
 * each test.
 */
#include "plugin/MakeLayoutHelper.h"
#include "plugin/QuorvelPlugin.h"
#include "plugin/api/Document.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/glue/makeLogicInput.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/support/TestHelpers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using fake_illustrator::sArt;
using fake_illustrator::sLayer;

// Stands between the sentence meant for the user and the list of failed steps in an error text.
const char *const kDetailsHeader = "\n\nTechnical details to share with the support team:\n";

struct sSeg
{
    double x0, y0, x1, y1; // a straight segment
};

// The protocol knows Bézier segments only. A straight one gets its two control points placed on
// its end points.
void setSegment(quorvelProtocol::Segment *s, const sSeg &g)
{
    const auto set = [](quorvelProtocol::Vec2f *v, double x, double y) {
        v->set_x(x);
        v->set_y(y);
    };
    set(s->mutable_v0(), g.x0, g.y0);
    set(s->mutable_v1(), g.x0, g.y0);
    set(s->mutable_v2(), g.x1, g.y1);
    set(s->mutable_v3(), g.x1, g.y1);
}

// Builds a dieline whose frame starts at (0, 0) with y growing upwards. Each inner list of
// segments becomes one curve, which matters because the plug-in joins segments within a curve but
// not across curves.
quorvelProtocol::Dieline dieline(double width, double height,
    const std::vector<std::vector<sSeg>> &cuts,
    const std::vector<std::pair<std::string, std::vector<sSeg>>> &folds)
{
    quorvelProtocol::Dieline d;
    d.mutable_frame()->set_left(0);
    d.mutable_frame()->set_bottom(0);
    d.mutable_frame()->set_right(width);
    d.mutable_frame()->set_top(height);
    for (const auto &cut : cuts) {
        auto *curve = d.add_cuts();
        for (const sSeg &g : cut)
            setSegment(curve->add_segments(), g);
    }
    // The first of each pair is the fold's name, which the drawn crease path carries too.
    for (const auto &[name, segments] : folds) {
        auto *fold = d.add_folds();
        fold->set_name(name);
        for (const sSeg &g : segments)
            setSegment(fold->add_segments(), g);
    }
    return d;
}

// A 200 x 100 sheet: its outline as one cut of four segments, one crease across, a bottom
// anchor with parameters "45".
quorvelProtocol::Dieline sheet()
{
    auto d = dieline(200, 100,
        { { { 0, 0, 200, 0 }, { 200, 0, 200, 100 }, { 200, 100, 0, 100 }, { 0, 100, 0, 0 } } },
        { { "90 Lid", { { 0, 50, 200, 50 } } } });
    // Touching the mutable field is what makes the anchor present. The other three anchors stay
    // unset, so a push of this sheet draws a single marker square.
    d.mutable_bottompoint()->mutable_point()->set_x(100);
    d.mutable_bottompoint()->mutable_point()->set_y(25);
    d.mutable_bottompoint()->set_parameters("45");
    return d;
}

// The names match the layers of the box document, so a push finds a dieline layer to replace and a
// backside layer.
quorvelProtocol::Markers markers()
{
    quorvelProtocol::Markers m;
    m.set_quorvellayer("Quorvel");
    m.set_backsidelayer("Quorvel Back");
    // Two alternative names for reading; a marker that is drawn takes the first, as in "Bottom
    // 45".
    m.set_bottommarker("Bottom, Base");
    m.set_topmarker("Top");
    m.set_frontmarker("Front");
    m.set_backmarker("Back");
    m.set_quorvelfoilspotcolor("Foil");
    m.set_overprintdielines(false);
    m.set_linethickness(0.25);
    m.set_invisiblemarkers(false);
    // This colour already exists in the box document while "Crease" does not, so one push covers
    // both keeping a colour and making one.
    m.set_cutspotcolor("Quorvel Cut");
    m.set_creasespotcolor("Crease");
    return m;
}

// Gives the tests a plug-in on the fake host and shortcuts into the document that is current after
// a push.
class MakeLayoutTest : public qv::test::PluginHostFixture
{
protected:
    // The settings are shared by the whole process. Releasing them keeps one test's markers out of
    // the next.
    ~MakeLayoutTest() override { aux::MarkerSettings::release(); }

    // The reply to a push: empty for ResponseOK, else the Text reply.
    std::string push(const quorvelProtocol::Dieline &d, bool makeBackside = false,
        const quorvelProtocol::Markers &m = markers(), const std::string &name = "Pizza",
        const std::string &units = "cm")
    {
        // The request is wrapped in a Bottle by hand and goes through the same entry point as a
        // message from the link, so decoding, drawing and the reply are tested together.
        quorvelProtocol::Bottle bottle;
        auto *request = bottle.mutable_request()->mutable_makelayout();
        *request->mutable_dieline() = d;
        request->set_name(name);
        request->set_units(units);
        request->set_makebackside(makeBackside);
        *request->mutable_markers() = m;
        quorvelProtocol::Bottle reply;
        EXPECT_TRUE(reply.ParseFromString(plugin.processMessage(bottle.SerializeAsString())));
        if (reply.response().has_ok())
            return {};
        // A reply that is not OK must carry a text; callers compare it with "" to expect success.
        EXPECT_TRUE(reply.response().has_text());
        return reply.response().text().data();
    }

    // Needs an open document. After closeDocument() it can be used again once a push has made a
    // new one.
    fake_illustrator::sDocument &current() { return *host.currentDocument(); }
    // Finds the first layer of that name and throws when there is none, which googletest reports
    // as a failure of the test. The reference should be taken again after a push, as layers are
    // deleted and made.
    sLayer &layer(const std::string &name)
    {
        for (sLayer &l : current().content.layers) {
            if (l.name == name)
                return l;
        }
        throw std::logic_error("no layer " + name);
    }
    // The paths the push drew on the dieline layer, frontmost first.
    const fake_illustrator::ArtList &drawn() { return layer("Quorvel").art; }
    // Looks at the layer's top level and does not descend into groups. The pointers lead into the
    // document's own art, so they hold until the layer changes.
    std::vector<const sArt *> pathsStrokedWith(const std::string &color)
    {
        std::vector<const sArt *> paths;
        for (const sArt &art : drawn()) {
            if (art.style.stroke.customName == color)
                paths.push_back(&art);
        }
        return paths;
    }
    // Marker squares are told apart by having no stroke, since cuts and creases are stroked with
    // their spot colours. This also finds invisible markers, which have no fill either.
    std::vector<const sArt *> markerPaths()
    {
        std::vector<const sArt *> paths;
        for (const sArt &art : drawn()) {
            if (art.style.stroke.kind == fake_illustrator::sColor::None)
                paths.push_back(&art);
        }
        return paths;
    }

    QuorvelPlugin plugin { pluginRef };
};

TEST_F(MakeLayoutTest, withoutADocumentMakesOneOfTheFramesSizeNamedAfterTheElement)
{
    // Leaves the host without a document, so the push has to make one.
    host.closeDocument();
    ASSERT_EQ(push(sheet()), "");
    const auto &made = current();
    EXPECT_EQ(made.name, "Pizza");
    // Fatal, because the following lines dereference the preset.
    ASSERT_TRUE(made.preset);
    EXPECT_EQ(made.preset->title, "Pizza");
    EXPECT_EQ(made.preset->width, 200);
    EXPECT_EQ(made.preset->height, 100);
    EXPECT_EQ(made.preset->colorMode, 2); // CMYK
    EXPECT_EQ(made.preset->units, 2); // cm
    EXPECT_EQ(made.preset->artboardSpacing, 72);
    EXPECT_EQ(made.preset->transparencyGrid, 2);
    EXPECT_EQ(made.preset->previewMode, 2);
    EXPECT_EQ(made.content.units, "cm");
    // The frame of 200 by 100 becomes the single artboard of the new document.
    ASSERT_EQ(made.content.artboards.size(), 1u);
    EXPECT_EQ(made.content.artboards[0].bounds.right, 200);
    EXPECT_EQ(made.content.artboards[0].bounds.top, 100);
    // Making the document is no step of its own: one undo step for the whole push.
    ASSERT_EQ(made.undoSteps.size(), 1u);
    EXPECT_EQ(made.undoSteps[0].undoText, "Undo Quorvel Layout");
    EXPECT_EQ(pathsStrokedWith("Quorvel Cut").size(), 1u);
}

TEST_F(MakeLayoutTest, intoAnOpenDocumentReplacesItsDielineLayerInPlaceAndIgnoresNameAndUnits)
{
    const std::size_t layers = document->content.layers.size();
    // Another name and another unit than the document has, so that taking over either of them
    // would show.
    ASSERT_EQ(push(sheet(), false, markers(), "Pizza", "in"), "");
    EXPECT_EQ(current().name, "Box.ai");
    EXPECT_EQ(current().content.units, "mm");
    // A preset is recorded for documents made through the host, and none may have been made here.
    EXPECT_FALSE(current().preset);
    ASSERT_EQ(current().content.layers.size(), layers);
    // The new layer takes the old one's place at the top of the stack instead of being added
    // elsewhere.
    EXPECT_EQ(current().content.layers[0].name, "Quorvel");
    // The old outline, crease and marker group are gone with their layer.
    for (const sArt &art : drawn())
        EXPECT_NE(art.name, "outline");
    EXPECT_EQ(drawn().size(), 3u); // a crease, a cut and the marker square
}

struct PathCase
{
    const char *what;
    std::vector<std::vector<sSeg>> cuts;
    std::vector<std::pair<std::string, std::vector<sSeg>>> folds;
    // A path joined from n segments has n + 1 anchors, so these counts show where the plug-in
    // joined and where it began a new path.
    std::vector<std::size_t> anchors; // of each path, frontmost first
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.what; }

class MakeLayoutPathTest : public MakeLayoutTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(MakeLayoutPathTest, joinsOnlyContiguousSegmentsOfOneCurve)
{
    // Each row is drawn without anchors, so the layer holds nothing but the row's cuts and folds.
    const PathCase &row = GetParam();
    ASSERT_EQ(push(dieline(200, 100, row.cuts, row.folds)), "");
    std::vector<std::size_t> anchors;
    for (const sArt &art : drawn())
        anchors.push_back(art.segments.size());
    EXPECT_EQ(anchors, row.anchors);
}

// Three joined segments give 4 anchors. With the gap, the first segment stays alone with 2 and the
// other two give 3; the path drawn later lies in front, hence 3 before 2. The folds touch at (100,
// 50) and share a label, but are two curves and stay two paths.
INSTANTIATE_TEST_SUITE_P(Curves, MakeLayoutPathTest,
    ::testing::Values(
        PathCase { "three contiguous cut segments",
            { { { 0, 0, 10, 0 }, { 10, 0, 10, 10 }, { 10, 10, 0, 10 } } }, {}, { 4 } },
        PathCase { "a gap of a thousandth",
            { { { 0, 0, 10, 0 }, { 10.001, 0, 10, 10 }, { 10, 10, 0, 10 } } }, {}, { 3, 2 } },
        PathCase { "two touching folds with one label", {},
            { { "90", { { 0, 50, 100, 50 } } }, { "90", { { 100, 50, 200, 50 } } } }, { 2, 2 } }),
    qv::test::NameFromWhat());

TEST_F(MakeLayoutTest, creasesAreDashedInTheCreaseColourAndAnExistingCutColourIsKept)
{
    // Counted before the push, to show that just the missing colour brings a swatch.
    const auto swatches = document->content.swatches.size();
    ASSERT_EQ(push(sheet()), "");
    const auto creases = pathsStrokedWith("Crease");
    ASSERT_EQ(creases.size(), 1u);
    const auto &style = creases[0]->style;
    EXPECT_EQ(creases[0]->name, "90 Lid");
    EXPECT_EQ(style.dash, std::vector<double> { 2.0 });
    EXPECT_EQ(style.strokeWidth, 0.25);
    EXPECT_EQ(style.cap, 1);
    EXPECT_EQ(style.join, 1);
    EXPECT_EQ(style.stroke.tint, 0);
    EXPECT_EQ(style.fill.kind, fake_illustrator::sColor::None);

    const auto cuts = pathsStrokedWith("Quorvel Cut");
    ASSERT_EQ(cuts.size(), 1u);
    // Solid and unnamed: a pull tells creases from cuts by the dash, and takes a crease's name
    // from its path.
    EXPECT_TRUE(cuts[0]->style.dash.empty());
    EXPECT_EQ(cuts[0]->name, "");

    const auto &colors = current().content.customColors;
    // Searched by name, since the place of a new colour in the list is not part of what is tested.
    const auto crease = std::find_if(
        colors.begin(), colors.end(), [](const auto &c) { return c.name == "Crease"; });
    ASSERT_NE(crease, colors.end());
    EXPECT_TRUE(crease->spot);
    // The values are in CMYK order, so a newly made crease colour is full cyan and full yellow, a
    // green.
    EXPECT_EQ(crease->color.values, (std::vector<double> { 1, 0, 1, 0 }));
    // "Quorvel Cut" is magenta in the box: kept so, and no swatch added for it.
    EXPECT_EQ(colors[0].color.values, (std::vector<double> { 0, 1, 0, 0 }));
    ASSERT_EQ(current().content.swatches.size(), swatches + 1);
    EXPECT_EQ(current().content.swatches.back().name, "Crease");
    EXPECT_EQ(current().content.swatches.back().color.customName, "Crease");

    // Stacking: creases above cuts above markers.
    EXPECT_EQ(drawn()[0].name, "90 Lid");
    EXPECT_EQ(drawn()[1].style.stroke.customName, "Quorvel Cut");
    EXPECT_EQ(drawn()[2].style.stroke.kind, fake_illustrator::sColor::None);
}

// A document scale with the sizes and positions expected in the document's own coordinates, which
// are the pushed ones divided by the scale.
struct MarkerCase
{
    const char *what;
    double documentScale;
    bool invisible;
    // A hundredth of the frame's 200 points is 2; at scale 10 it is 0.2.
    double side; // of the marker square
    // The crease is pushed at y = 50, which at scale 10 lies at 5.
    double creaseY; // where the crease lies
};

void PrintTo(const MarkerCase &c, std::ostream *out) { *out << c.what; }

class MakeLayoutMarkerTest : public MakeLayoutTest, public ::testing::WithParamInterface<MarkerCase>
{
};

TEST_P(MakeLayoutMarkerTest, drawsMarkerSquaresOfAHundredthOfTheFrame)
{
    const MarkerCase &row = GetParam();
    // Set on the open document before the push, as the plug-in reads the scale from there.
    document->content.scale = row.documentScale;
    auto m = markers();
    m.set_invisiblemarkers(row.invisible);
    ASSERT_EQ(push(sheet(), false, m), "");
    const auto squares = markerPaths();
    // One path around the square, its last anchor on its first.
    ASSERT_EQ(squares.size(), 1u);
    const sArt &square = *squares[0];
    // The first of the alternatives "Bottom, Base", a blank, and the anchor's parameters.
    EXPECT_EQ(square.name, "Bottom 45");
    ASSERT_EQ(square.segments.size(), 5u);
    // The square runs from its lower left corner to the right and then up. At scale 1 the first
    // anchor is at x = 99 and the second at 101; at scale 10 they are at 9.9 and 10.1.
    EXPECT_NEAR(square.segments[1].p.x - square.segments[0].p.x, row.side, 1e-6);
    EXPECT_NEAR(square.segments[2].p.y - square.segments[1].p.y, row.side, 1e-6);
    // Centred on the anchor (100, 25) on the artboard at the origin.
    EXPECT_NEAR(square.segments[0].p.x + row.side / 2, 100 / row.documentScale, 1e-4);
    // An invisible marker is still drawn and named; it merely has no fill.
    EXPECT_EQ(square.style.fill.kind,
        row.invisible ? fake_illustrator::sColor::None : fake_illustrator::sColor::Cmyk);
    if (!row.invisible) {
        // Half black in CMYK.
        EXPECT_EQ(square.style.fill.values, (std::vector<double> { 0, 0, 0, 0.5 }));
    }
    EXPECT_EQ(square.style.stroke.kind, fake_illustrator::sColor::None);

    const auto creases = pathsStrokedWith("Crease");
    ASSERT_EQ(creases.size(), 1u);
    EXPECT_NEAR(creases[0]->segments[0].p.y, row.creaseY, 1e-4);
    // The line thickness is taken as given: it stays 0.25 at scale 10, although the geometry
    // shrinks.
    EXPECT_EQ(creases[0]->style.strokeWidth, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Markers, MakeLayoutMarkerTest,
    ::testing::Values(MarkerCase { "scale 1", 1, false, 2, 50 },
        MarkerCase { "scale 10", 10, false, 0.2, 5 }, MarkerCase { "invisible", 1, true, 2, 50 }),
    qv::test::NameFromWhat());

// The backside must be the front seen from behind: the same art mirrored in x, with y unchanged.
TEST_F(MakeLayoutTest, aBacksideIsAMirroredLockedCopyOnTheBacksideArtboard)
{
    ASSERT_EQ(push(sheet(), true), "");
    const sLayer &back = layer("Quorvel Back");
    EXPECT_TRUE(back.locked);
    ASSERT_EQ(back.art.size(), 1u);
    const sArt &copy = back.art[0];
    EXPECT_EQ(copy.type, sArt::Group);
    // The group holds one child for each piece of front art in the same stacking order, so its
    // first child is the crease.
    ASSERT_EQ(copy.children.size(), drawn().size());
    // The front artboard grew to (0, 400)-(300, 0); the back one is (320, 400)-(620, 0): a
    // point x on the front lies at 320 + 300 - x on the back.
    const auto &crease = copy.children[0];
    EXPECT_EQ(crease.name, "90 Lid");
    // The crease runs from x = 0 to 200 on the front: 320 + 300 - 0 = 620 and 320 + 300 - 200 =
    // 420.
    EXPECT_NEAR(crease.segments[0].p.x, 620, 1e-9);
    EXPECT_NEAR(crease.segments[1].p.x, 420, 1e-9);
    EXPECT_NEAR(crease.segments[0].p.y, 50, 1e-9);
    // The lock belongs to the copy; the dieline layer was open before and stays open for editing.
    EXPECT_FALSE(layer("Quorvel").locked);
}

TEST_F(MakeLayoutTest, withoutBacksideAnExistingBacksideStaysUntouched)
{
    // A copy and not a reference, since the push works on the document it is taken from.
    const sLayer before = layer("Quorvel Back");
    const auto boards = document->content.artboards;
    ASSERT_EQ(push(sheet(), false), "");
    // sameContent() compares whole contents, so each layer is wrapped in an otherwise empty one.
    fake_illustrator::sContent was;
    was.layers = { before };
    fake_illustrator::sContent is;
    is.layers = { layer("Quorvel Back") };
    EXPECT_TRUE(fake_illustrator::sameContent(is, was));
    // The second artboard is the backside's; it must neither move nor be renamed.
    EXPECT_EQ(current().content.artboards[1].bounds.left, boards[1].bounds.left);
    EXPECT_EQ(current().content.artboards[1].name, boards[1].name);
}

TEST_F(MakeLayoutTest, copyingOntoTheBacksideLocksALockedDielineLayerAgain)
{
    // The helper is used here without processMessage(), so the markers of the request must be put
    // into the shared settings first.
    aux::MarkerSettings::instance().assign(markers());
    const auto d = sheet();
    MakeLayoutHelper helper(d, "Pizza", "cm", true);
    // A push deletes the old dieline layer and its lock with it. Running the steps directly keeps
    // the layer, so that the lock can be checked afterwards.
    document->content.layers[0].locked = true;
    helper.process(plugin::glue::makeLogicInput(std::make_shared<api::Document>(), &d));
    // Comes before the copying, which needs an artboard to place the mirrored art on.
    helper.checkOrCreateBacksideArtboard();
    helper.duplicateArtwork();
    // Copying has to open both layers for a while; each must be closed again at the end.
    EXPECT_TRUE(layer("Quorvel").locked);
    EXPECT_TRUE(layer("Quorvel Back").locked);
    ASSERT_EQ(layer("Quorvel Back").art.size(), 1u);
    // The copy holds the dieline layer's art as it was.
    EXPECT_EQ(layer("Quorvel Back").art[0].children.size(), 3u);
}

TEST_F(MakeLayoutTest, isOneUndoStep)
{
    // Copied by value, because current() always shows the live document.
    const auto before = document->content;
    // With the backside, so that the artboards, layers, colours and the mirrored copy all have to
    // fit into the one step.
    ASSERT_EQ(push(sheet(), true), "");
    const auto after = current().content;
    ASSERT_EQ(current().undoSteps.size(), 1u);
    EXPECT_EQ(host.undo(), "Undo Quorvel Layout");
    EXPECT_TRUE(fake_illustrator::sameContent(current().content, before));
    EXPECT_EQ(host.redo(), "Redo Quorvel Layout");
    // Redo must bring back the whole push, not just the part that was drawn last.
    EXPECT_TRUE(fake_illustrator::sameContent(current().content, after));
}

TEST_F(MakeLayoutTest, aRefusedPathTakesTheWholePushBackAndNamesEveryStep)
{
    const auto before = document->content;
    // Lets the host refuse to create art, so the push fails at its first path, after it has begun
    // to work on the document.
    host.failCalls("AIArtSuite::NewArt", kCantHappenErr);
    // The steps run from the outermost method to the innermost, and the last line gives the host's
    // error code as its four characters.
    EXPECT_EQ(push(sheet(), true),
        std::string("Failed to create layout with the Illustrator plugin") + kDetailsHeader
            + "- MakeLayoutHelper::makeScene()\n- MakeLayoutHelper::makeArt()\n"
              "- MakeLayoutHelper::makePaths()\n- MakeLayoutHelper::addPath()\n"
              "- Unable to create new path (error code 'CANT')\n");
    // Whatever the push had changed before the refusal must be undone, and no empty step may
    // remain for the user to undo.
    EXPECT_TRUE(fake_illustrator::sameContent(current().content, before));
    EXPECT_TRUE(current().undoSteps.empty());
}

TEST_F(MakeLayoutTest, aCurveOfMoreAnchorsThanAPathHoldsFailsBeforeItReachesTheHost)
{
    const auto before = document->content;
    std::vector<sSeg> longCut;
    // 32767 segments in a row need 32768 anchors, one more than the limit, which is the greatest
    // signed 16-bit number. Each end is computed by the same product as the next start, so the two
    // are exactly equal and the segments join into one path.
    for (int i = 0; i < 32767; ++i)
        longCut.push_back({ i * 0.01, 0, (i + 1) * 0.01, 0 });
    // Drops the calls recorded so far, so the count below covers this push alone.
    host.clearCalls();
    const std::string text = push(dieline(400, 100, { longCut }, {}));
    EXPECT_NE(text.find("- MakeLayoutHelper::addPath()\n- A path of 32768 anchors cannot be drawn: "
                        "Illustrator takes at most 32767 anchors in one path\n"),
        std::string::npos)
        << text;
    // The limit has to be checked before the host is called; the host must not be handed a count
    // it cannot hold.
    EXPECT_EQ(
        std::count(host.calls().begin(), host.calls().end(), "AIPathSuite::SetPathSegments"), 0);
    EXPECT_TRUE(fake_illustrator::sameContent(current().content, before));

    // One segment less fits.
    longCut.pop_back();
    // 32766 segments give 32767 anchors, exactly the limit, and go into a single path.
    ASSERT_EQ(push(dieline(400, 100, { longCut }, {})), "");
    ASSERT_EQ(pathsStrokedWith("Quorvel Cut").size(), 1u);
    EXPECT_EQ(pathsStrokedWith("Quorvel Cut")[0]->segments.size(), 32767u);
}

TEST_F(MakeLayoutTest, theUnlockerOfAReplacedLayerLeavesItAlone)
{
    // The dieline layer is locked and hidden: its unlocker opens it, and the push deletes it.
    document->content.layers[0].locked = true;
    document->content.layers[0].visible = false;
    // The counts below must contain the calls of this push and nothing from setting up the
    // document.
    host.clearCalls();
    ASSERT_EQ(push(sheet()), "");
    // The artwork layer is unlocked and locked again; the deleted dieline layer is unlocked and
    // shown, and never touched again.
    EXPECT_EQ(
        std::count(host.calls().begin(), host.calls().end(), "AILayerSuite::SetLayerEditable"), 3);
    // An unlocker that tried to restore the deleted layer would show as a second call here and as
    // a fourth one above.
    EXPECT_EQ(
        std::count(host.calls().begin(), host.calls().end(), "AILayerSuite::SetLayerVisible"), 1);
    // The artwork layer outlives the push, so its lock has to be put back.
    EXPECT_TRUE(layer("Artwork").locked);
}

} // namespace
