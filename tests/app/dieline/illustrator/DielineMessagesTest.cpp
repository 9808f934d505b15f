/*
 * Checks the translation between a DieDrawing and the protocol's Dieline message in both
 * directions, and the filling of a Markers message from settings and an element. The drawing tests
 * write a message, read one built by hand, and send a drawing there and back. The table-driven
 * marker tests store at most one setting, call fillMarkers and compare one field as text. Settings
 * outlive a single test, so the keys have to be cleared around the cases, or one case would decide
 * the result of the next.
 */
#include "app/dieline/illustrator/DielineMessages.h"
#include "app/common/CreaseLabel.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <functional>

using namespace app::dieline::illustrator;

namespace {

// Has to include the keys the tests store: one missing here would survive its case and replace a
// default that a later case expects.
const char *const kMarkerKeys[] = { "QuorvelLayerName", "QuorvelBacksideName", "FrontMarkerName",
    "BackMarkerName", "BottomMarkerName", "TopMarkerName", "FoilColorName", "OverprintDielines",
    "GeneratedLinesThickness", "InvisibleMarkers", "CutSpotColor", "CreaseSpotColor" };

void clearMarkerSettings()
{
    for (const char *key : kMarkerKeys)
        app::settings()->removeValue(QString::fromLatin1(key));
}

quorvel::CubicSegment line(double x0, double y0, double x1, double y1)
{
    // The offsets differ by axis and by end, so swapped points or coordinates show up. line(595,
    // 0, 595, 842) has the control points 596 2 and 592 838, which is where the expected 2 and 592
    // in the first test come from.
    return { { x0, y0 }, { x0 + 1, y0 + 2 }, { x1 - 3, y1 - 4 }, { x1, y1 } };
}

quorvel::DieDrawing sheet()
{
    quorvel::DieDrawing drawing;
    drawing.width = 595;
    drawing.height = 842;
    // The first cut has two segments and the second has one, so both the grouping into paths and
    // the order within a path are visible. The folds cover a label with two texts and one with a
    // bare angle, negative and fractional.
    drawing.cuts = { { line(0, 0, 595, 0), line(595, 0, 595, 842) }, { line(10, 10, 20, 20) } };
    drawing.folds = { quorvel::Fold { 90, "Lid", "1", { line(0, 400, 595, 400) } },
        quorvel::Fold { -45.5, "", "", { line(300, 0, 300, 842) } } };
    return drawing;
}

TEST(DielineMessagesTest, writesTheFrameAnchorsCutsAndFoldsInOrder)
{
    quorvel::DieDrawing drawing = sheet();
    // One anchor of the four is set, so the message must carry that point and leave the other
    // three absent, not zero.
    drawing.bottom = quorvel::Anchor { { 12.5, 30 }, "box" };
    quorvelProtocol::Dieline message;
    dieDrawingToMessage(drawing, message);

    EXPECT_EQ(message.frame().left(), 0.0);
    // The y axis points up: top carries the height and bottom is 0.
    EXPECT_EQ(message.frame().top(), 842.0);
    EXPECT_EQ(message.frame().right(), 595.0);
    EXPECT_EQ(message.frame().bottom(), 0.0);
    ASSERT_TRUE(message.has_bottompoint());
    EXPECT_EQ(message.bottompoint().point().x(), 12.5);
    EXPECT_EQ(message.bottompoint().point().y(), 30.0);
    EXPECT_EQ(message.bottompoint().parameters(), "box");
    EXPECT_FALSE(message.has_toppoint());
    EXPECT_FALSE(message.has_frontpoint());
    EXPECT_FALSE(message.has_backpoint());

    ASSERT_EQ(message.cuts_size(), 2);
    ASSERT_EQ(message.cuts(0).segments_size(), 2);
    const quorvelProtocol::Segment &segment = message.cuts(0).segments(1);
    EXPECT_EQ(segment.v0().x(), 595.0);
    EXPECT_EQ(segment.v1().y(), 2.0);
    EXPECT_EQ(segment.v2().x(), 592.0);
    EXPECT_EQ(segment.v3().y(), 842.0);
    ASSERT_EQ(message.folds_size(), 2);
    // This ties the name to the shared formatter, and the literal below fixes the text itself,
    // which could otherwise change on both sides unnoticed.
    EXPECT_EQ(message.folds(0).name(), aux::formatCreaseLabel(drawing.folds[0]).toStdString());
    EXPECT_EQ(message.folds(0).name(), "90 Lid @@ 1");
    // With both texts empty the label is the angle alone, without the @@ separator.
    EXPECT_EQ(message.folds(1).name(), "-45.5");
    EXPECT_EQ(message.folds(1).segments_size(), 1);
}

TEST(DielineMessagesTest, aDrawingComesBackUnchanged)
{
    quorvel::DieDrawing drawing = sheet();
    // An anchor with empty parameters must come back as present, and bottom, left unset here, as
    // absent.
    drawing.top = quorvel::Anchor { { 1, 2 }, "" };
    drawing.front = quorvel::Anchor { { 3, 4 }, "f" };
    drawing.back = quorvel::Anchor { { 5, 6 }, "b" };
    quorvelProtocol::Dieline message;
    dieDrawingToMessage(drawing, message);
    quorvel::DieDrawing read;
    messageToDieDrawing(message, read);
    // Equality takes in the folds and the size, so "90 Lid @@ 1" has to be split back into its
    // angle and two texts, and 595 by 842 regained from the frame.
    EXPECT_EQ(read, drawing);
}

TEST(DielineMessagesTest, readsSizesFromTheFrameExtentAndOnlyThePresentAnchors)
{
    quorvelProtocol::Dieline message;
    // Left is greater than right here, and bottom greater than top. The sizes are distances, so
    // the result is 10 and 20, not -10 and -20.
    message.mutable_frame()->set_left(10);
    message.mutable_frame()->set_top(0);
    message.mutable_frame()->set_right(0);
    message.mutable_frame()->set_bottom(20);
    // y is not set and reads as 0, which gives the point 7 0.
    message.mutable_bottompoint()->mutable_point()->set_x(7);
    // A segment without vertices and an anchor without parameters read as zeros and empty.
    message.add_cuts()->add_segments();
    // A label without a number in front is taken whole as the name, and the angle becomes 90.
    message.add_folds()->set_name("lid");
    quorvel::DieDrawing drawing;
    messageToDieDrawing(message, drawing);

    EXPECT_EQ(drawing.width, 10.0);
    EXPECT_EQ(drawing.height, 20.0);
    ASSERT_TRUE(drawing.bottom);
    EXPECT_EQ(drawing.bottom->point, quorvel::Point2(7, 0));
    EXPECT_EQ(drawing.bottom->parameters, "");
    EXPECT_FALSE(drawing.top || drawing.front || drawing.back);
    ASSERT_EQ(drawing.cuts.size(), 1u);
    // The bare segment is kept as one zero segment in one path; it is not dropped.
    EXPECT_EQ(drawing.cuts[0], quorvel::Path { quorvel::CubicSegment {} });
    ASSERT_EQ(drawing.folds.size(), 1u);
    EXPECT_EQ(drawing.folds[0].angle, 90.0);
    EXPECT_EQ(drawing.folds[0].name, "lid");

    // With no frame, anchors or paths in the message, reading must yield a default-constructed
    // drawing.
    quorvel::DieDrawing empty;
    messageToDieDrawing(quorvelProtocol::Dieline(), empty);
    EXPECT_EQ(empty, quorvel::DieDrawing());
}

// One setting (or none) and the field it shows in.
struct MarkerCase
{
    const char *what;
    const char *key; // null: nothing stored
    // May be of the wrong kind for its key, such as text for the thickness, to show what happens
    // to a value that does not convert.
    QVariant value;
    // Turns the field into text, so names, switches and numbers fit in one table.
    std::function<std::string(const quorvelProtocol::Markers &)> field;
    std::string expected;
};

// Without this overload gtest would print the raw bytes of the struct.
void PrintTo(const MarkerCase &c, std::ostream *out) { *out << c.what; }

class MarkersTest : public ::testing::TestWithParam<MarkerCase>
{
protected:
    // The constructor runs before the body stores its value, and the destructor runs even when a
    // check has failed, so a case neither inherits a key nor leaves one behind.
    MarkersTest() { clearMarkerSettings(); }
    ~MarkersTest() override { clearMarkerSettings(); }
};

// QString::number keeps six significant digits, so values such as 0.01 compare as short text
// without any rounding noise.
std::string text(double value) { return QString::number(value).toStdString(); }

TEST_P(MarkersTest, fillsTheFieldFromItsSetting)
{
    if (GetParam().key)
        app::settings()->set(QString::fromLatin1(GetParam().key), GetParam().value);
    quorvelProtocol::Markers markers;
    // Without an element the fields come from the settings alone.
    fillMarkers(markers, nullptr);
    EXPECT_EQ(GetParam().field(markers), GetParam().expected);
}

// Names are trimmed and a blank one falls back to its default: three spaces give Quorvel, while
// "Lid " gives Lid. The thickness is held between 0.01 and 10, so 0 and 25 end at the bounds. The
// text thick does not convert, and nan converts to a real NaN, which range comparisons do not
// catch; both must give 0.25. The expected Rückseite literal is split after \xbc because the
// following c is a hex digit and would be read into the escape.
INSTANTIATE_TEST_SUITE_P(Settings, MarkersTest,
    ::testing::Values(MarkerCase { "layer default", nullptr, {},
                          [](auto &m) { return m.quorvellayer(); }, "Quorvel" },
        MarkerCase { "layer blank", "QuorvelLayerName", "   ",
            [](auto &m) { return m.quorvellayer(); }, "Quorvel" },
        MarkerCase { "layer trimmed", "QuorvelLayerName", " Die, Stanze ",
            [](auto &m) { return m.quorvellayer(); }, "Die, Stanze" },
        MarkerCase { "backside default", nullptr, {}, [](auto &m) { return m.backsidelayer(); },
            "Quorvel Back" },
        MarkerCase { "backside set", "QuorvelBacksideName", "Rückseite",
            [](auto &m) { return m.backsidelayer(); },
            "R\xc3\xbc"
            "ckseite" },
        MarkerCase {
            "front marker", nullptr, {}, [](auto &m) { return m.frontmarker(); }, "Front" },
        MarkerCase { "back marker", nullptr, {}, [](auto &m) { return m.backmarker(); }, "Back" },
        MarkerCase {
            "bottom marker", nullptr, {}, [](auto &m) { return m.bottommarker(); }, "Bottom" },
        MarkerCase { "top marker set", "TopMarkerName", "Lid ",
            [](auto &m) { return m.topmarker(); }, "Lid" },
        MarkerCase {
            "foil colour", nullptr, {}, [](auto &m) { return m.quorvelfoilspotcolor(); }, "Foil" },
        MarkerCase { "cut colour", nullptr, {}, [](auto &m) { return m.cutspotcolor(); }, "Cut" },
        MarkerCase { "crease colour blank", "CreaseSpotColor", "",
            [](auto &m) { return m.creasespotcolor(); }, "Crease" },
        MarkerCase { "overprint default", nullptr, {},
            [](auto &m) { return std::string(m.overprintdielines() ? "on" : "off"); }, "on" },
        MarkerCase { "overprint off", "OverprintDielines", false,
            [](auto &m) { return std::string(m.overprintdielines() ? "on" : "off"); }, "off" },
        MarkerCase { "invisible default", nullptr, {},
            [](auto &m) { return std::string(m.invisiblemarkers() ? "on" : "off"); }, "off" },
        MarkerCase { "invisible on", "InvisibleMarkers", true,
            [](auto &m) { return std::string(m.invisiblemarkers() ? "on" : "off"); }, "on" },
        MarkerCase { "thickness default", nullptr, {},
            [](auto &m) { return text(m.linethickness()); }, "0.25" },
        MarkerCase { "thickness zero", "GeneratedLinesThickness", 0,
            [](auto &m) { return text(m.linethickness()); }, "0.01" },
        MarkerCase { "thickness 25", "GeneratedLinesThickness", 25,
            [](auto &m) { return text(m.linethickness()); }, "10" },
        MarkerCase { "thickness text", "GeneratedLinesThickness", "thick",
            [](auto &m) { return text(m.linethickness()); }, "0.25" },
        MarkerCase { "thickness nan", "GeneratedLinesThickness", "nan",
            [](auto &m) { return text(m.linethickness()); }, "0.25" }),
    qv::test::NameFromWhat());

TEST(MarkerFieldsTest, everyFieldButTheOverridesIsSetAndOverridesComeFromTheElement)
{
    // No fixture clears the keys for this test, and the expected Quorvel below needs the layer
    // name unset.
    clearMarkerSettings();
    quorvelProtocol::Markers markers;
    fillMarkers(markers, nullptr);
    // Protobuf reports true here when the required fields are set, so a required one that
    // fillMarkers forgets would fail this check.
    EXPECT_TRUE(markers.IsInitialized());
    EXPECT_TRUE(markers.has_cutspotcolor() && markers.has_creasespotcolor());
    EXPECT_FALSE(markers.has_frontnameoverride());
    EXPECT_FALSE(markers.has_backnameoverride());

    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto element = app::model::createQuorvelElement(&document);
    // A blank override counts as none: the field stays absent and does not carry an empty name.
    element->set_overrideFrontLayer(QStringLiteral("   "));
    element->set_overrideBackLayer(QStringLiteral(" Back art "));
    quorvelProtocol::Markers withElement;
    fillMarkers(withElement, element.get());
    EXPECT_FALSE(withElement.has_frontnameoverride());
    ASSERT_TRUE(withElement.has_backnameoverride());
    EXPECT_EQ(withElement.backnameoverride(), "Back art");
    // An override travels beside the general layer name and does not replace it.
    EXPECT_EQ(withElement.quorvellayer(), "Quorvel");
}

TEST(MarkerFieldsTest, readTrimmedSettingGivesUtf8OrTheDefault)
{
    app::settings()->removeValue(QStringLiteral("FoilColorName"));
    EXPECT_EQ(readTrimmedSetting(QStringLiteral("FoilColorName"), QStringLiteral("Foil")), "Foil");
    // Trimming takes the tab in front and the space and newline behind. The accented letter stays
    // and becomes the two UTF-8 bytes C3 A9.
    app::settings()->set(QStringLiteral("FoilColorName"), QStringLiteral("\tGold\u00e9 \n"));
    EXPECT_EQ(readTrimmedSetting(QStringLiteral("FoilColorName"), QStringLiteral("Foil")),
        QByteArray("Gold\xc3\xa9"));
    // Removed by hand, since the foil colour default in the table above depends on this key being
    // unset.
    app::settings()->removeValue(QStringLiteral("FoilColorName"));
}

} // namespace
