// Built twice: in plugin_tests with the forms of the 2026 build, and in plugin_host16_tests,
// which defines QV_TEST_HOST16_FORMS, with those of the build for host 16 (no document scale,
// "Unknown" for a document without a file, the art on an artboard by select-all).
#include "plugin/QuorvelPlugin.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/CartonFixture.h"
#include "tests/support/TestHelpers.h"

#include <climits>
#include <cmath>
#include <functional>

namespace {

using quorvelProtocol::Markers;
using quorvelProtocol::ResponseItemData;

// Each test changes the carton document or the fake host first, sends one packed request through
// QuorvelPlugin::processMessage() and checks the parsed reply. The carton, the host and the
// plug-in reference come from the base fixture.
class FetchDocumentTest : public qv::test::CartonFixture
{
protected:
    // The list of reported events outlives a single test, so it is emptied here; the test of the
    // too large answer counts on finding exactly its own event.
    FetchDocumentTest() { qv::test::reportedEvents().clear(); }
    // The limit is static. Without this reset the small limit of one test would turn the answers
    // of later tests into error texts.
    ~FetchDocumentTest() override { QuorvelPlugin::setMaxReplySize(INT_MAX); }

    // Returns the whole response, so that a test can also look at a text reply. `edit` runs after
    // the default markers are set and can therefore replace any of them.
    quorvelProtocol::Bottle_Response pull(bool needBackside = true,
        const std::function<void(Markers &)> &edit = {}, std::uint32_t dpi = 72)
    {
        quorvelProtocol::RequestItemData request;
        request.mutable_itemid()->set_documentid("1");
        request.set_needbackside(needBackside);
        auto *render = request.mutable_render();
        // At the default of 72 dpi one point is one pixel, so positions on the artboard can be
        // used directly as pixel positions in the bitmaps.
        render->set_dpi(dpi);
        render->set_slicesize(256);
        render->set_maxsize(8192);
        render->set_antialiasing(false);
        Markers &m = *request.mutable_markers();
        m.set_quorvellayer("Quorvel");
        m.set_backsidelayer("Quorvel Back");
        m.set_bottommarker("Bottom");
        m.set_topmarker("Top");
        m.set_frontmarker("Front");
        m.set_backmarker("Back");
        m.set_quorvelfoilspotcolor("Foil");
        m.set_overprintdielines(false);
        m.set_linethickness(1);
        m.set_invisiblemarkers(false);
        // An empty std::function must not be called: it would throw std::bad_function_call.
        if (edit)
            edit(m);
        quorvelProtocol::Bottle bottle;
        // A non-fatal check, as ASSERT_TRUE needs a function that returns void.
        EXPECT_TRUE(bottle.ParseFromString(plugin.processMessage(interop::packMessage(request))));
        return bottle.response();
    }
    // For tests that expect item data. When the plug-in answers with something else, the check
    // prints the reply, and the default instance returned lets the test go on to its own checks
    // without a crash.
    ResponseItemData pullData(bool needBackside = true,
        const std::function<void(Markers &)> &edit = {}, std::uint32_t dpi = 72)
    {
        const auto reply = pull(needBackside, edit, dpi);
        EXPECT_TRUE(reply.has_itemdata()) << reply.DebugString();
        return reply.itemdata();
    }

    // The channel values of one pixel, taken from rows packed without padding. In a bitmap 300
    // wide with 3 channels, pixel (100, 100) starts at byte (100 * 300 + 100) * 3 = 90300. The
    // cast to an unsigned byte keeps 255 from becoming -1 where char is signed, and at() throws
    // for a position outside the data.
    static std::vector<int> pixelOf(const quorvelProtocol::Bitmap &b, int x, int y)
    {
        std::vector<int> bytes;
        for (std::uint32_t c = 0; c < b.channels(); ++c)
            bytes.push_back(std::uint8_t(
                b.data().at((std::size_t(y) * b.width() + std::size_t(x)) * b.channels() + c)));
        return bytes;
    }

    // Built after the base fixture, which owns the reference it takes, and destroyed before it.
    QuorvelPlugin plugin { pluginRef };
};

#ifndef QV_TEST_HOST16_FORMS
// The factor expected in the dieline when the document's scale is 10. The other build ignores the
// scale, so its factor is 1.
constexpr double kScaled = 10;
#else
constexpr double kScaled = 1;
#endif

// The carton's front artboard is 300 by 500 points, and y grows upwards from its bottom edge: top
// is 500 and bottom is 0.
TEST_F(FetchDocumentTest, readsTheDielineFromTheFrontArtboardsBottomLeftCorner)
{
    const ResponseItemData data = pullData();
    EXPECT_EQ(data.status(), quorvelProtocol::OK);
    EXPECT_EQ(data.name(), "Carton.ai");
    EXPECT_EQ(data.fullname(), "/Users/me/Carton.ai");
    ASSERT_TRUE(data.has_dieline());
    const auto &d = data.dieline();
    EXPECT_EQ(d.frame().left(), 0);
    EXPECT_EQ(d.frame().top(), 500);
    EXPECT_EQ(d.frame().right(), 300);
    EXPECT_EQ(d.frame().bottom(), 0);

    // The outline's segment of two points that differ in the 13th digit is dropped; the marker
    // path is not a cut.
    ASSERT_EQ(d.cuts_size(), 1);
    // Fatal, because the lines below index the segments. The outline closes on itself: its fourth
    // segment ends at (0, 0), where the first one starts.
    ASSERT_EQ(d.cuts(0).segments_size(), 4);
    EXPECT_NEAR(d.cuts(0).segments(0).v0().x(), 0, 1e-9);
    EXPECT_EQ(d.cuts(0).segments(0).v3().x(), 300);
    EXPECT_EQ(d.cuts(0).segments(3).v3().x(), 0);
    EXPECT_EQ(d.cuts(0).segments(3).v3().y(), 0);

    // Dashed paths are creases named by themselves or by their compound path; the open path's
    // last single-point segment is dropped.
    ASSERT_EQ(d.folds_size(), 2);
    EXPECT_EQ(d.folds(0).name(), "90 Lid");
    ASSERT_EQ(d.folds(0).segments_size(), 1);
    EXPECT_EQ(d.folds(0).segments(0).v0().y(), 250);
    EXPECT_EQ(d.folds(1).name(), "-90 Flap");
    EXPECT_EQ(d.folds(1).segments(0).v0().x(), 50);

    // "Front 45" is the front anchor; "Front 90" came later.
    ASSERT_TRUE(d.has_frontpoint());
    EXPECT_EQ(d.frontpoint().point().x(), 150);
    EXPECT_EQ(d.frontpoint().point().y(), 250);
    EXPECT_EQ(d.frontpoint().parameters(), "45");
    // Anchors without a marker object must be left unset; a point at (0, 0) would look like a real
    // anchor.
    EXPECT_FALSE(d.has_backpoint());
    EXPECT_FALSE(d.has_bottompoint());
    EXPECT_FALSE(d.has_toppoint());
}

TEST_F(FetchDocumentTest, theDocumentScaleScalesTheDielineInTheBuildsThatKnowIt)
{
    carton->content.scale = 10;
    // At 36 dpi the 300 point wide front gives 300 * 36 / 72 = 150 pixels, and 1500 where the
    // scale of 10 counts.
    const ResponseItemData data = pullData(true, {}, 36);
    const auto &d = data.dieline();
    EXPECT_EQ(d.frame().top(), 500 * kScaled);
    EXPECT_EQ(d.frame().right(), 300 * kScaled);
    EXPECT_EQ(d.frontpoint().point().x(), 150 * kScaled);
    // The artwork is rendered at the scaled resolution as well.
    EXPECT_EQ(data.frontrgb().width(), std::uint32_t(std::lround(300 * 36 * kScaled / 72)));
}

// One naming of the first marker object together with the marker names that the request asks for.
struct sMarkerCase
{
    const char *what;
    const char *name; // of the first marker object
    const char *frontMarker;
    bool found;
    // What follows the marker name in the object's name, without the blanks around it.
    const char *parameters;
    int cuts; // the renamed object is one when it is no marker
};

// Googletest finds this overload through the type's namespace and prints the row's title in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const sMarkerCase &c, std::ostream *out) { *out << c.what; }

class FetchMarkerTest : public FetchDocumentTest, public ::testing::WithParamInterface<sMarkerCase>
{
};

TEST_P(FetchMarkerTest, anObjectNamedLikeAMarkerIsAnAnchorWithTheRestAsParameters)
{
    // Renames the object in the host's own model before the pull, so the plug-in reads the new
    // name.
    artModel("Quorvel", "Front 45").name = GetParam().name;
    // The lambda needs no capture, as GetParam() is a static member.
    const ResponseItemData data
        = pullData(true, [](Markers &m) { m.set_frontmarker(GetParam().frontMarker); });
    const auto &d = data.dieline();
    EXPECT_EQ(d.has_frontpoint(), GetParam().found);
    EXPECT_EQ(d.frontpoint().parameters(), GetParam().parameters);
    // A marker is never a cut, whatever it is named.
    EXPECT_EQ(d.cuts_size(), GetParam().cuts);
}

// The rows show the matching rule: case does not count, the blank after the name may be missing, a
// comma separates alternative names, and the name must stand at the start. "Face  45 " thus leaves
// "45", while "the Front" is no marker and becomes a second cut beside the outline.
INSTANTIATE_TEST_SUITE_P(Names, FetchMarkerTest,
    ::testing::Values(sMarkerCase { "with blank", "Front 45", "Front", true, "45", 1 },
        sMarkerCase { "lower case without blank", "front45", "Front", true, "45", 1 },
        sMarkerCase { "alternatives", "Face  45 ", "Front, Face", true, "45", 1 },
        // The text object "Front 90" further down is then the first front marker.
        sMarkerCase { "not a marker", "Lid marker", "Front", true, "90", 2 },
        sMarkerCase { "marker name elsewhere", "the Front", "Front", true, "90", 2 }),
    qv::test::NameFromWhat());

// A state of the host in which there is no dieline to send, with the status and document name that
// the reply must still carry.
struct sStatusCase
{
    const char *what;
    // Brings the host into the row's state before the pull.
    std::function<void(qv::test::CartonFixture &, fake_illustrator::Host &)> arrange;
    // The dieline layer's name as the request gives it, which need not exist in the document.
    const char *layer;
    quorvelProtocol::eIlustratorStatus status;
    const char *name;
};

void PrintTo(const sStatusCase &c, std::ostream *out) { *out << c.what; }

// dielineLayer() is public because a lambda in the table of rows, outside the class, calls it.
class FetchStatusTest : public FetchDocumentTest, public ::testing::WithParamInterface<sStatusCase>
{
public:
    fake_illustrator::sLayer &dielineLayer() { return layerModel("Quorvel"); }
};

TEST_P(FetchStatusTest, namesWhatIsMissingAndSendsNothingElse)
{
    // Must come before the pull, which reads the host as it is at that moment.
    GetParam().arrange(*this, host);
    const ResponseItemData data
        = pullData(true, [](Markers &m) { m.set_quorvellayer(GetParam().layer); });
    EXPECT_EQ(data.status(), GetParam().status);
    EXPECT_EQ(data.name(), GetParam().name);
    // The status alone tells the reader that nothing follows, so these fields must be unset and
    // not merely empty.
    EXPECT_FALSE(data.has_dieline());
    EXPECT_FALSE(data.has_frontrgb());
    EXPECT_FALSE(data.has_frontfoil());
    EXPECT_FALSE(data.has_backrgb());
    EXPECT_FALSE(data.has_foiltint());
}

// For the row in which the document stays as it is and just the requested layer name is wrong.
void nothing(qv::test::CartonFixture &, fake_illustrator::Host &) { }

INSTANTIATE_TEST_SUITE_P(Documents, FetchStatusTest,
    ::testing::Values(sStatusCase { "no document",
                          [](qv::test::CartonFixture &, fake_illustrator::Host &host) {
                              // closeDocument() is repeated until it reports that there was
                              // nothing left to close.
                              while (host.closeDocument()) { }
                          },
                          "Quorvel", quorvelProtocol::NoDocument, "" },
        sStatusCase { "no layer", nothing, "Dieline", quorvelProtocol::NoLayer, "Carton.ai" },
        sStatusCase { "only hidden paths, guides, markers and single points",
            [](qv::test::CartonFixture &f, fake_illustrator::Host &) {
                // The cast holds because these rows are run by FetchStatusTest alone. The indices
                // follow the order of the art on the carton's dieline layer.
                auto &art = static_cast<FetchStatusTest &>(f).dielineLayer().art;
                art[0].hidden = true; // the outline
                art[1].guide = true; // the lid crease
                art[2].hidden = true; // the flap's compound path
                fake_illustrator::sArt point;
                // A path of a single anchor whose three points coincide: it has no length, so it
                // counts neither as a cut nor as a crease.
                point.segments = { { { 10, 10 }, { 10, 10 }, { 10, 10 }, true } };
                art.push_back(point);
            },
            "Quorvel", quorvelProtocol::NoLayout, "Carton.ai" }),
    qv::test::NameFromWhat());

TEST_F(FetchDocumentTest, rendersBothSidesWithTheFoilMaskAndItsTint)
{
    // The tint is 1 - x of the foil's CMYK when the host cannot convert it.
    host.failCalls("AIColorConversionSuite::ConvertSampleColor", kCantHappenErr);
    // The foil colour's conversion has been made to fail above, yet the pull must still succeed
    // and bring a tint.
    const ResponseItemData data = pullData();
    ASSERT_TRUE(data.has_frontrgb());
    EXPECT_EQ(data.frontrgb().width(), 300u);
    EXPECT_EQ(data.frontrgb().height(), 500u);
    EXPECT_EQ(data.frontrgb().channels(), 3u);
    EXPECT_EQ(pixelOf(data.frontrgb(), 100, 100), (std::vector<int> { 255, 0, 0 }));
    // The dieline layer's own art is not artwork.
    EXPECT_EQ(pixelOf(data.frontrgb(), 150, 250), (std::vector<int> { 255, 255, 255 }));
    ASSERT_TRUE(data.has_frontfoil());
    EXPECT_EQ(data.frontfoil().channels(), 1u);
    // The mask has one channel, and 255 marks a pixel covered by foil.
    EXPECT_EQ(pixelOf(data.frontfoil(), 225, 350), std::vector<int> { 255 });
    ASSERT_TRUE(data.has_backrgb());
    EXPECT_EQ(pixelOf(data.backrgb(), 150, 250), (std::vector<int> { 0, 0, 255 }));
    ASSERT_TRUE(data.has_backfoil());
    ASSERT_TRUE(data.has_foiltint());
    // By 1 - x the three values stand for ink parts of 0, about one half and 1; the middle one is
    // 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(data.foiltint().x(), 255u);
    EXPECT_EQ(data.foiltint().y(), 128u);
    EXPECT_EQ(data.foiltint().z(), 0u);
}

TEST_F(FetchDocumentTest, aBlankBacksideNameFallsBackToQuorvelBackAndNoBacksideWantedGivesNone)
{
    // The carton's back layer is called "Quorvel Back", so finding the back artwork proves that
    // the blank name was replaced.
    EXPECT_TRUE(pullData(true, [](Markers &m) { m.set_backsidelayer(" "); }).has_backrgb());
    const ResponseItemData front = pullData(false);
    EXPECT_TRUE(front.has_frontrgb());
    EXPECT_FALSE(front.has_backrgb());
    EXPECT_FALSE(front.has_backfoil());
}

// Both states of the flag are needed: a pull that always cleared or always set it would still pass
// one of the two rows.
struct sTraceCase
{
    const char *what;
    bool modified;
};

void PrintTo(const sTraceCase &c, std::ostream *out) { *out << c.what; }

class PullTraceTest : public FetchDocumentTest, public ::testing::WithParamInterface<sTraceCase>
{
};

TEST_P(PullTraceTest, leavesTheModifiedFlagTheUndoJournalAndTheLayersAsTheyWere)
{
    carton->modified = GetParam().modified;
    // The whole content as text, so that a change to any layer's lock, visibility or art that the
    // text holds shows up in the comparison.
    const auto before = fake_illustrator::toJson(carton->content);
    EXPECT_EQ(pullData().status(), quorvelProtocol::OK);
    EXPECT_EQ(carton->modified, GetParam().modified);
    EXPECT_TRUE(carton->undoSteps.empty());
    EXPECT_TRUE(carton->redoSteps.empty());
    EXPECT_EQ(fake_illustrator::toJson(carton->content), before);
    // Whatever pixels and art sets the pull had the host create must be gone once the answer is
    // made.
    EXPECT_EQ(host.pixelsCount(), 0u);
    EXPECT_EQ(host.artSetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, PullTraceTest,
    ::testing::Values(sTraceCase { "saved", false }, sTraceCase { "unsaved", true }),
    qv::test::NameFromWhat());

TEST_F(FetchDocumentTest, aFailedHostCallIsAnsweredWithTheStepsFromTheOutsideIn)
{
    // Makes the host refuse one function that reading a path needs, in the middle of the pull.
    host.failCalls("AIPathSuite::GetPathBezier", kBadParameterErr);
    // pull() and not pullData(), since a failed fetch brings a text in place of item data.
    const auto reply = pull();
    ASSERT_TRUE(reply.has_text());
    // Compared as a whole: the sentence for the user, then the steps from the outermost method to
    // the innermost, ending with the host function, its caller and the error code.
    EXPECT_EQ(reply.text().data(),
        "Failed to fetch dieline and/or art from the Illustrator plugin\n\nTechnical details to "
        "share with the support team:\n- FetchDocumentHelper::fetchScene()\n- "
        "FetchDocumentHelper::readScene()\n- FetchDocumentHelper::extractPaths()\n- "
        "sAIPathSuite::GetPathBezier() failed in PathArt::segmentAt() (error code 'PARM')\n");
    EXPECT_FALSE(carton->modified);
}

TEST_F(FetchDocumentTest, anAnswerTooLargeToSerialiseIsATextNamingItsSize)
{
    // The size of a normal answer is measured first; half of it is then certain to be too small
    // for the same answer.
    const std::size_t size = pull().ByteSizeLong();
    QuorvelPlugin::setMaxReplySize(size / 2);
    const auto reply = pull();
    ASSERT_TRUE(reply.has_text());
    const std::string &text = reply.text().data();
    // The text is searched in two pieces, as the byte count between them is not fixed here.
    EXPECT_NE(text.find("- The answer of "), std::string::npos) << text;
    EXPECT_NE(text.find(" bytes is too large to send: at most " + std::to_string(size / 2)
                  + " bytes fit into one message."),
        std::string::npos)
        << text;
    // The failure is reported once, not again by each method it passes through.
    EXPECT_EQ(qv::test::reportedEvents().size(), 1u);
}

TEST_F(FetchDocumentTest, aCloudDocumentIsNamedByItsBuild)
{
    carton->cloud = true;
    const ResponseItemData data = pullData();
#ifndef QV_TEST_HOST16_FORMS
    EXPECT_EQ(data.name(), "Carton.ai");
#else
    EXPECT_EQ(data.name(), "Unknown");
#endif
    // Without a file there is no path to send, so the full name repeats the name, and the pull
    // still succeeds.
    EXPECT_EQ(data.fullname(), data.name());
    EXPECT_EQ(data.status(), quorvelProtocol::OK);
}

} // namespace
