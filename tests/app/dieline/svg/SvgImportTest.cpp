/*
 * Feeds SVG text to the importer and checks the drawing or the error that comes out. The input is
 * either a data file or a small document built inline. The expected values follow the import's
 * path: the producer found in the bytes decides which attribute labels a shape, hidden shapes are
 * dropped, shapes with a marker name become anchors, dashed ones become folds and the rest become
 * cuts. Coordinates are then measured from the view box's corner, scaled to points and flipped so
 * that y grows upwards. The table-driven tests each pair a struct of inputs and results with one
 * test body, and the tables of failures and of largest accepted drawings mark the two sides of the
 * same limits.
 */
#include "app/dieline/svg/SvgImport.h"

#include "app/common/Exception.h"
#include "tests/app/dieline/svg/SvgTestSupport.h"

#include <gtest/gtest.h>

using namespace app::dieline::svg;
using quorvel::Anchor;
using quorvel::DieDrawing;
using quorvel::Fold;
using svgtest::expectDrawing;
using svgtest::importText;
using svgtest::polyline;
using svgtest::readData;
using svgtest::straight;

namespace {

// A plain file (no comment, so named by "id") with a 100 x 100 view box around `shapes`.
QByteArray plain(const char *shapes, const char *viewBox = "0 0 100 100")
{
    // The text is XML in double quotes, so shapes passed in can use single quotes and need no
    // escaping. With the default box a y in the file comes out as 100 - y. No width or height is
    // written, so one unit stays one point.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"") + viewBox + "\">"
        + shapes + "</svg>";
}

// ---- Files in the styles of common editors, with values worked out from each file.

TEST(SvgImportTest, illustratorFile)
{
    const QByteArray data = readData("illustrator.svg");
    EXPECT_EQ(detectGenerator(data), eGenerator::Illustrator);
    DieDrawing expected;
    expected.width = 200;
    expected.height = 100;
    expected.cuts = {
        polyline({ { 10, 90 }, { 190, 90 }, { 190, 10 }, { 10, 10 }, { 10, 90 } }), // rect
        polyline({ { 20, 5 }, { 30, 5 }, { 30, 2 } }), // polyline in a translated group
    };
    // In an Illustrator id, _xNN_ holds a character's hexadecimal code and a plain underscore
    // reads as a space. _x31_ is "1", so _x31_80_Lid becomes "180 Lid": angle 180, name "Lid". A
    // label without a leading number gives 90 degrees.
    expected.folds = {
        { 180, "Lid", "", { straight(100, 90, 100, 10) } }, // id _x31_80_Lid
        { -90, "Dust flap", "0:0 1:-90", { straight(10, 50, 60, 50) } }, // data-name wins
        { 90, "", "", { straight(140, 90, 140, 10) } }, // dashed by the style sheet class .st1
    };
    // _x28_ and _x29_ are the two parentheses, so the id reads "Front(left)". What follows the
    // marker name becomes the anchor's parameters, even with no space between them.
    expected.front = Anchor { { 40, 70 }, "(left)" }; // circle, id Front_x28_left_x29_
    expected.back = Anchor { { 185, 75 }, "" }; // polygon
    // The Top rectangle is hidden by display="none".
    expectDrawing(importText(data), expected);
    svgtest::expectRenders(data, QStringLiteral("illustrator.svg"));
}

TEST(SvgImportTest, inkscapeFile)
{
    const QByteArray data = readData("inkscape.svg");
    EXPECT_EQ(detectGenerator(data), eGenerator::Other);
    const DieDrawing drawing = importText(data);

    // View box 10 20 100 50 cancels the layer's translate(10,20); its 100 units are the root's
    // 100 mm, so every view-box unit is one millimetre: k points.
    const double k = 72.0 / 25.4;
    // A point is 1/72 inch and an inch is 25.4 mm, so the 100 mm width comes to about 283.46
    // points.
    EXPECT_DOUBLE_EQ(drawing.width, 100 * k);
    EXPECT_DOUBLE_EQ(drawing.height, 50 * k);
    // Takes millimetres with y already counted from the bottom edge. A file point at y 10 below
    // the top of the 50 mm box is therefore written here with y 40.
    const auto mm = [k](double x, double y) { return quorvel::Point2 { x * k, y * k }; };
    ASSERT_EQ(drawing.cuts.size(), 3u);
    svgtest::expectPath(drawing.cuts[0],
        polyline({ mm(0, 50), mm(40, 50), mm(40, 20), mm(0, 20), mm(0, 50) })); // m h v h z
    // stroke-dasharray:none is a solid line; the scale(2) group doubles it.
    svgtest::expectPath(drawing.cuts[1], polyline({ mm(10, 40), mm(20, 40) }));
    // a 10,10 0 0 1 10,10 from (60,10): two pieces round the centre (60,20), flipped.
    const quorvel::Path &arc = drawing.cuts[2];
    // The quarter circle runs from (60,10) to (70,20) and is split at 45 degrees. The split point
    // is 10 x 0.70710678 = 7.0710678 right of the centre and as much above it, so it lies at x
    // 67.0710678 and y 12.9289322, which flips to 50 - 12.9289322 = 37.0710678.
    ASSERT_EQ(arc.size(), 2u);
    svgtest::expectPoint(arc[0].start, mm(60, 40), "arc start");
    svgtest::expectPoint(arc[0].end, mm(67.0710678, 37.0710678), "arc middle");
    svgtest::expectPoint(arc[1].start, mm(67.0710678, 37.0710678), "arc middle");
    svgtest::expectPoint(arc[1].end, mm(70, 30), "arc end");

    ASSERT_EQ(drawing.folds.size(), 1u);
    // The sign belongs to the number at the start of the label, and the text after the space is
    // the name.
    EXPECT_DOUBLE_EQ(drawing.folds[0].angle, -120); // id "-120 Spine"; inkscape:label unused
    EXPECT_EQ(drawing.folds[0].name, "Spine");
    svgtest::expectPath(drawing.folds[0].segments, { straight(20 * k, 50 * k, 20 * k, 20 * k) });

    svgtest::expectAnchor(drawing.bottom, Anchor { mm(20, 35), "" }); // id "bottom", circle
    // The marker name is matched as a prefix, so "Topflap" is the Top marker with parameters
    // "flap" rather than an unknown id.
    svgtest::expectAnchor(drawing.top, Anchor { mm(32, 47), "flap" }); // id "Topflap", rect
    EXPECT_FALSE(drawing.front); // "display : none" in its style
    EXPECT_FALSE(drawing.back);
    svgtest::expectRenders(data, QStringLiteral("inkscape.svg"));
}

TEST(SvgImportTest, affinityFile)
{
    const QByteArray data = readData("affinity.svg");
    EXPECT_EQ(detectGenerator(data), eGenerator::Serif);
    DieDrawing expected;
    expected.width = 300;
    expected.height = 200;
    // The nested matrices combine to a plain scale by 2; the closing Z adds nothing.
    expected.cuts
        = { polyline({ { 20, 180 }, { 120, 180 }, { 120, 120 }, { 20, 120 }, { 20, 180 } }) };
    // "90 Lid" splits into angle and name. "Fold" has no number, so all of it is the name and the
    // angle falls back to 90.
    expected.folds = {
        { 90, "Lid", "", { straight(20, 150, 120, 150) } }, // serif:id "90 Lid"
        { 90, "Fold", "", { straight(70, 180, 70, 150) } }, // no serif:id: the id
    };
    expected.front = Anchor { { 160, 100 }, "main" }; // ellipse, serif:id "FRONT main"
    // The hidden Back rectangle and the Top circle of the hidden group set nothing; the 100%
    // size keeps one unit one point.
    expectDrawing(importText(data), expected);
    svgtest::expectRenders(data, QStringLiteral("affinity.svg"));
}

// ---- Producers and labels.

struct GeneratorCase
{
    // Becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P. GoogleTest accepts only letters, digits and underscores there, and
    // the names within one table must differ.
    const char *what;
    const char *data;
    eGenerator generator;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const GeneratorCase &c, std::ostream *out) { *out << c.what; }

class DetectGeneratorTest : public ::testing::TestWithParam<GeneratorCase>
{
};

// The order of the tests matters where a file fits several. Illustrator's comment wins even when a
// Quorvel comment stands before it, and the serif namespace counts only in a file without a
// comment.
TEST_P(DetectGeneratorTest, firstMatchingTestWins)
{
    EXPECT_EQ(detectGenerator(GetParam().data), GetParam().generator);
}

// The bytes are compared as text and not parsed as XML: a truncated comment is enough for
// Illustrator, while the same serif namespace in single quotes is not recognised. The "ownTight"
// case shows that the space after the comment's opening is optional.
INSTANTIATE_TEST_SUITE_P(Files, DetectGeneratorTest,
    ::testing::Values(
        GeneratorCase { "illustrator", "<!-- Generator: Adobe Illustrator 27 --><svg/>",
            eGenerator::Illustrator },
        GeneratorCase { "both",
            "<!-- Generator: Quorvel, version 1 --><!-- Generator: Adobe Illustrator",
            eGenerator::Illustrator },
        GeneratorCase {
            "own", "<!-- Generator: Quorvel, version 3.4.4 --><svg/>", eGenerator::Quorvel },
        GeneratorCase { "ownTight", "<!--Generator: Quorvel, x--><svg/>", eGenerator::Quorvel },
        GeneratorCase {
            "serif", "<svg xmlns:serif=\"http://www.serif.com/\"/>", eGenerator::Serif },
        GeneratorCase { "serifWithComment",
            "<!-- x --><svg xmlns:serif=\"http://www.serif.com/\"/>", eGenerator::Other },
        GeneratorCase {
            "serifSingleQuotes", "<svg xmlns:serif='http://www.serif.com/'/>", eGenerator::Other },
        GeneratorCase { "plain", "<svg/>", eGenerator::Other }),
    [](const ::testing::TestParamInfo<GeneratorCase> &row) { return row.param.what; });

struct LabelCase
{
    const char *what;
    const char *header; // decides the producer
    const char *attributes;
    // The number at the start of the label, or 90 when there is none. For Quorvel's own files the
    // separate angle attribute comes between the two.
    double angle;
    const char *name;
};

void PrintTo(const LabelCase &c, std::ostream *out) { *out << c.what; }

class CreaseLabelSourceTest : public ::testing::TestWithParam<LabelCase>
{
};

// Checks which attribute supplies the label when several are present. A fold is used because its
// angle and name make the chosen attribute visible in the result.
TEST_P(CreaseLabelSourceTest, readsTheProducersNameAttribute)
{
    const LabelCase &c = GetParam();
    // Both prefixes are declared in every case, since an undeclared one could make the XML
    // unreadable. The serif declaration also means that an empty header yields a Serif file, so a
    // case for another producer has to put some comment in front. The dash array turns the line
    // into a fold.
    const QByteArray data = QByteArray(c.header)
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:serif=\"http://www.serif.com/\" "
          "xmlns:quorvel=\"urn:q\" viewBox=\"0 0 10 10\"><path stroke-dasharray=\"1\" d=\"M0 0H5\" "
        + c.attributes + "/></svg>";
    const DieDrawing drawing = importText(data);
    ASSERT_EQ(drawing.folds.size(), 1u);
    EXPECT_DOUBLE_EQ(drawing.folds[0].angle, c.angle);
    EXPECT_EQ(drawing.folds[0].name, c.name);
}

const char *const kOwn = "<!-- Generator: Quorvel, version 3.4.4 -->";
const char *const kIllustrator = "<!-- Generator: Adobe Illustrator 27 -->";

// Several attributes carry different numbers, so the resulting angle tells which one was read. In
// "ownName" the 45 in the name beats the 30 in the angle attribute, and data-name and id are
// passed over. Quorvel files fall back from name to angle to id, Illustrator files from data-name
// to decoded id, and Serif files from serif:id to plain id. "a20" stays whole because its number
// is not at the start.
INSTANTIATE_TEST_SUITE_P(Producers, CreaseLabelSourceTest,
    ::testing::Values(
        LabelCase { "ownName", kOwn,
            "quorvel:name=\"45 Lid\" quorvel:angle=\"30\" data-name=\"10 x\" id=\"_x32_0_y\"", 45,
            "Lid" },
        LabelCase { "ownAngle", kOwn, "quorvel:angle=\"30\" id=\"_x32_0_y\"", 30, "" },
        LabelCase { "ownId", kOwn, "id=\"a20\" data-name=\"10 x\"", 90, "a20" },
        LabelCase {
            "illustratorDataName", kIllustrator, "data-name=\"10 x\" id=\"_x32_0_y\"", 10, "x" },
        LabelCase { "illustratorId", kIllustrator, "id=\"_x32_0_y\" serif:id=\"5 s\"", 20, "y" },
        LabelCase { "illustratorNone", kIllustrator, "serif:id=\"5 s\"", 90, "" },
        LabelCase { "serif", "", "serif:id=\"5 s\" id=\"_x32_0_y\"", 5, "s" },
        LabelCase { "serifId", "", "id=\"-15 t\"", -15, "t" },
        LabelCase { "serifIgnoredWithComment", "<!-- made by hand -->",
            "serif:id=\"5 s\" id=\"7 i\"", 7, "i" },
        LabelCase { "otherIdNotDecoded", "<!-- x -->", "id=\"_x32_0_y\" data-name=\"10 x\"", 90,
            "_x32_0_y" },
        LabelCase { "noLabel", "<!-- x -->", "", 90, "" }),
    [](const ::testing::TestParamInfo<LabelCase> &row) { return row.param.what; });

// ---- Visibility, dashes and markers.

TEST(SvgImportTest, hiddenAndDashedShapes)
{
    // Each line ends at its own x, from 1 for 'a' to 8 for 'h', so the end point identifies a
    // shape in the result. Values and property names are compared without regard to case or
    // surrounding spaces. Visibility and opacity do not hide a shape here; display does.
    const DieDrawing drawing = importText(
        plain("<path id='a' display=' NONE ' d='M0 0H1'/>"
              "<path id='b' style='fill:none; Display : None ;' d='M0 0H2'/>"
              "<path id='c' style='display:none:x' d='M0 0H3'/>" // three pieces: not a display rule
              "<path id='d' visibility='hidden' opacity='0' d='M0 0H4'/>"
              "<path id='e' style='stroke-dasharray' d='M0 0H5'/>" // one piece: no dash
              "<path id='f' stroke-dasharray='' d='M0 0H6'/>" // an empty list: solid
              "<path id='g' style='STROKE-DASHARRAY: 3 3' d='M0 0H7'/>"
              "<path id='h' class='dashed' d='M0 0H8'/>")); // no rule for the class
    // Left over as cuts are c, d, e, f and h, in file order: a and b are hidden and g is dashed.
    ASSERT_EQ(drawing.cuts.size(), 5u);
    EXPECT_DOUBLE_EQ(drawing.cuts[0][0].end.x, 3);
    EXPECT_DOUBLE_EQ(drawing.cuts[1][0].end.x, 4);
    EXPECT_DOUBLE_EQ(drawing.cuts[2][0].end.x, 5);
    EXPECT_DOUBLE_EQ(drawing.cuts[3][0].end.x, 6);
    EXPECT_DOUBLE_EQ(drawing.cuts[4][0].end.x, 8);
    ASSERT_EQ(drawing.folds.size(), 1u);
    EXPECT_EQ(drawing.folds[0].name, "g");
}

TEST(SvgImportTest, markersBecomeAnchors)
{
    // An anchor is the centre of the shape's bounding box, flipped. The first rectangle spans 10
    // to 20 both ways, so its centre (15,15) becomes (15,85). A marker name takes precedence over
    // the dashes, which would otherwise make that rectangle a fold.
    const DieDrawing drawing = importText(plain(
        "<rect id='Bottom' stroke-dasharray='2' x='10' y='10' width='10' height='10'/>" // dashed
        "<rect id='Topfirst' x='0' y='0' width='2' height='2'/>"
        "<rect id='TOP second' x='50' y='50' width='2' height='2'/>" // the later one wins
        "<path id='Front' d='M5 5'/>" // no segments: a cut
        "<rect id='Back' style='display:none' x='0' y='0' width='2' height='2'/>"
        "<path id='Back curve' d='M0 50 C0 30 40 30 40 50'/>"));
    svgtest::expectAnchor(drawing.bottom, Anchor { { 15, 85 }, "" });
    // "Topfirst" is matched first and then replaced. The second rectangle's centre is (51,51),
    // which flips to y 49. The space after the marker name is not part of the parameters.
    svgtest::expectAnchor(drawing.top, Anchor { { 51, 49 }, "second" });
    EXPECT_FALSE(drawing.front);
    // The box of the flattened curve, not of its control polygon: its top lies at y 35.
    ASSERT_TRUE(drawing.back);
    EXPECT_NEAR(drawing.back->point.x, 20, 1e-4);
    // At its middle the curve reaches y = (50 + 3 x 30 + 3 x 30 + 50) / 8 = 35, so its box runs
    // from 35 to 50 and is centred on 42.5. The control points would give 30 to 50, centred on 40,
    // which is far outside the tolerance of 0.01. That tolerance leaves room for the flattening.
    EXPECT_NEAR(drawing.back->point.y, 100 - 42.5, 0.01);
    EXPECT_EQ(drawing.back->parameters, "curve");
    ASSERT_EQ(drawing.cuts.size(), 1u);
    // A path with a lone move has no box to take a centre from. It does not set the front anchor,
    // but it still ends up among the cuts, so code that walks the cuts must expect an empty path.
    EXPECT_TRUE(drawing.cuts[0].empty());
    EXPECT_TRUE(drawing.folds.empty());
}

TEST(SvgImportTest, configuredMarkerNames)
{
    MarkerNames names;
    // The list replaces the default name instead of adding to it: "Bottom" is now an ordinary id
    // and its rectangle becomes the one cut. Several names can stand for one marker, and
    // configured names also ignore case.
    setMarkerNames(names, Bottom, { QStringLiteral("Base"), QStringLiteral("Floor") });
    const DieDrawing drawing
        = importText(plain("<rect id='Bottom' x='0' y='0' width='2' height='2'/>"
                           "<rect id='floor 2' x='10' y='10' width='2' height='2'/>"),
            names);
    svgtest::expectAnchor(drawing.bottom, Anchor { { 11, 89 }, "2" });
    EXPECT_EQ(drawing.cuts.size(), 1u);
}

TEST(SvgImportTest, viewBoxPlacesTheDrawing)
{
    // The size in px equals the view box, so the scale is 1 and only the shift and the flip act.
    // The line's start (100,50) is the box's top left corner and lands on (0,300); its end
    // (150,80) is 50 right and 30 down, hence (50,270). The circle's centre (200,200) gives
    // (100,150).
    const DieDrawing drawing
        = importText("<svg xmlns='http://www.w3.org/2000/svg' width='200px' height='300px' "
                     "viewBox='100 50 200 300'><line x1='100' y1='50' x2='150' y2='80'/>"
                     "<circle id='Front' cx='200' cy='200' r='5'/></svg>");
    EXPECT_DOUBLE_EQ(drawing.width, 200);
    EXPECT_DOUBLE_EQ(drawing.height, 300);
    svgtest::expectPath(drawing.cuts.at(0), { straight(0, 300, 50, 270) });
    svgtest::expectAnchor(drawing.front, Anchor { { 100, 150 }, "" });
}

TEST(SvgImportTest, coordinatesPassThroughSinglePrecision)
{
    // Path coordinates and the view box origin are each rounded to float first, and the
    // subtraction is then done in double. The comparisons are exact because doing the two steps in
    // another order would show only in the low digits. None of these decimals can be held exactly
    // in a float, so the rounding is visible.
    const DieDrawing drawing = importText(plain("<path d='M0.1 0.2L1.3 2.7'/>", "0.1 0.2 64 32"));
    const quorvel::CubicSegment &segment = drawing.cuts.at(0).at(0);
    EXPECT_EQ(segment.start.x, double(0.1f) - double(0.1f));
    EXPECT_EQ(segment.end.x, double(1.3f) - double(0.1f));
    EXPECT_EQ(segment.end.y, 32.0 - (double(2.7f) - double(0.2f)));
}

// ---- Failures: the exact texts, always as LoadingException.

const char *const kBadViewBox
    = "Invalid 'viewBox' attribute: the numbers must be finite, width and height positive";

struct ErrorCase
{
    const char *what;
    // Owns its bytes because many inputs are assembled by repetition and are far too long for a
    // literal.
    QByteArray data;
    // Compared in full, so a change to an error text in the importer has to be repeated here.
    std::string message;
};

void PrintTo(const ErrorCase &c, std::ostream *out) { *out << c.what; }

// The refusal of a drawing too complex to fold, for what it holds more of.
std::string tooComplex(const char *what)
{
    // The argument carries both the number and the noun, as in "255000 paths", so one wording
    // serves the limits on shapes, segments and crease segments.
    return std::string("Dieline is too complex: it holds more than ") + what
        + ". The dieline has too many curve pieces, crease lines or crossing lines to fold. "
          "Simplify it or split it into several dielines.";
}

class ImportErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

// An exception of another type is not caught here, so GoogleTest reports it as a failure. That
// keeps callers able to rely on the one type.
TEST_P(ImportErrorTest, throwsLoadingExceptionWithMessage)
{
    DieDrawing drawing;
    try {
        importLayout(GetParam().data, {}, drawing);
        FAIL() << "no exception";
    } catch (const LoadingException &e) {
        EXPECT_EQ(e.message().toStdString(), GetParam().message);
    }
}

// Counts are one past a limit where possible. Hidden rectangles count too. A polygon has as many
// segments as points: 2 x 127500 + 1 = 255001. Two paths add up: 200000 + 55001. The arcs exceed
// the limit only when counted in pieces, four each giving 63751 x 4 = 255004. The original adds to
// its clones: 1 + 255000. For coordinates the bound is the largest float, about 3.4e38: 1e35 fits,
// but 1000 inches for one unit scale it by 72000 to 7.2e39. For nesting, 200 groups around the
// clone and 101 inside it pass 256 together, though neither does alone.
INSTANTIATE_TEST_SUITE_P(Files, ImportErrorTest,
    ::testing::Values(ErrorCase { "rootNotSvg", "<html/>",
                          "Invalid file format.\nThe root node is 'html' instead of 'svg'" },
        ErrorCase { "rootOfAnotherNamespace", "<o:svg xmlns:o='urn:other' viewBox='0 0 1 1'/>",
            "Invalid file format.\nThe root node is 'o:svg' instead of 'svg'" },
        ErrorCase { "noViewBox", "<svg><path d='M0 0H10'/></svg>",
            "SVG file does not have 'viewBox' attribute, this is not (yet) supported" },
        ErrorCase { "threeNumbers", plain("", "0 0 100"),
            "Invalid 'viewBox' attribute: must be 4 numbers separated by spaces or commas" },
        ErrorCase { "exponentInViewBox", plain("", "0 0 1e+3 100"),
            "Invalid 'viewBox' attribute: must be 4 numbers separated by spaces or commas" },
        ErrorCase { "zeroWidth", plain("", "0 0 0 100"), kBadViewBox },
        ErrorCase { "negativeHeight", plain("", "0 0 100 -5"), kBadViewBox },
        ErrorCase { "hugeWidth", plain("", "0 0 1e39 100"), kBadViewBox },
        ErrorCase { "hugeOrigin", plain("", "1e39 0 10 10"), kBadViewBox },
        ErrorCase {
            "noD", plain("<path/>"), "Can't parse 'path' tag: it contains no 'd' attribute" },
        ErrorCase { "pathData", plain("<path d='M 10'/>"),
            "Invalid parameter 'cmd' passed to method 'CommandRunner::ParseCommand':\n"
            "Command 'M' has 1 arguments, should be multiple of 2" },
        ErrorCase { "unit", plain("<line x1='10px' y1='0' x2='5' y2='5'/>"),
            "Can't convert line 'x1' attribute to double" },
        ErrorCase { "badTransform", plain("<g transform='none'><path d='M0 0H1'/></g>"),
            "Invalid parameter 'trans' passed to method 'TransformParser::TransformParser':\n"
            "Can't parse string 'none'" },
        ErrorCase { "beyondSinglePrecision", plain("<path d='M 1e300 0 L 0 0'/>"),
            "Invalid coordinate in SVG file: 1e+300" },
        ErrorCase { "hugePhysicalSize",
            "<svg xmlns='http://www.w3.org/2000/svg' width='1e40mm' viewBox='0 0 100 100'/>",
            "Invalid 'width' or 'height' attribute: the drawing would be 2.83465e+40 x "
            "2.83465e+40 pt" },
        ErrorCase { "scaledBeyondSinglePrecision",
            "<svg xmlns='http://www.w3.org/2000/svg' width='1000in' viewBox='0 0 1 1'>"
            "<path d='M 1e35 0 L 0 0'/></svg>",
            "Invalid coordinate in SVG file: 7.2e+39" },
        // More than any fold engine takes, counted as the file is read: shapes before the
        // document is built (the reading stops there, so what follows, here no XML, is never
        // read), the segments of one path before they are made.
        ErrorCase { "moreShapesThanFolded",
            plain((QByteArray("<g><rect width='1' height='1' display='none'/></g>").repeated(255001)
                + "<g>no XML: <<")
                      .constData()),
            tooComplex("255000 paths") },
        ErrorCase { "onePathOfMoreSegmentsThanFolded",
            plain(("<path stroke='red' d='M0 0" + QByteArray("h1").repeated(255001) + "'/>")
                      .constData()),
            tooComplex("255000 segments") },
        ErrorCase { "arcsCountAsTheirPieces",
            plain((
                "<path stroke='red' d='M0 0" + QByteArray("a1 1 0 1 1 0 1").repeated(63751) + "'/>")
                      .constData()),
            tooComplex("255000 segments") },
        ErrorCase { "polygonOfMorePointsThanFolded",
            plain(("<polygon stroke='red' points='" + QByteArray("0,0 1,1 ").repeated(127500)
                + "0,0'/>")
                      .constData()),
            tooComplex("255000 segments") },
        ErrorCase { "shapesOfMoreSegmentsThanFolded",
            plain(("<path stroke='red' d='M0 0" + QByteArray("h1").repeated(200000)
                + "'/><path stroke='red' d='M0 0" + QByteArray("v1").repeated(55001) + "'/>")
                      .constData()),
            tooComplex("255000 segments") },
        // Clones count as the shapes they repeat, before the document is built: one past the
        // limit stops the reading there, clones of clones multiplying (ten clones each of
        // ten, six times: a million), and clones of what comes after them counted at the end.
        ErrorCase { "clonesPastTheLimit",
            plain(("<path id='p' stroke='red' d='M0 0h1'/>"
                + QByteArray("<use href='#p'/>").repeated(255000) + "<g>no XML: <<")
                      .constData()),
            tooComplex("255000 paths") },
        ErrorCase { "clonesOfClonesMultiply",
            plain(("<defs><path id='g0' stroke='red' d='M0 0h1'/>" +
                [] {
                    QByteArray groups;
                    // Starts at 1 because g0 is the path itself. Each level multiplies by ten, so
                    // g1 stands for 10 paths and g6 for 1000000, from only 60 clones in the
                    // definitions.
                    for (int level = 1; level <= 6; ++level)
                        groups += "<g id='g" + QByteArray::number(level) + "'>"
                            + ("<use href='#g" + QByteArray::number(level - 1) + "'/>").repeated(10)
                            + "</g>";
                    return groups;
                }()
                + "</defs><use href='#g6'/><g>no XML: <<")
                      .constData()),
            tooComplex("255000 paths") },
        ErrorCase { "clonesOfWhatFollows",
            plain((QByteArray("<use href='#g'/>").repeated(1000) + "<defs><g id='g'>"
                + QByteArray("<path stroke='red' d='M0 0h1'/>").repeated(300) + "</g></defs>")
                      .constData()),
            tooComplex("255000 paths") },
        // Clones that cannot be drawn are refused with the reason.
        ErrorCase { "cloneOfNothing", plain("<path id='W3' d='M0 0h1'/><use href='#W4'/>"),
            "Line 1: the clone ('use' element) of '#W4' refers to nothing: the file has no "
            "element of that id" },
        ErrorCase { "cloneWithoutReference", plain("<use x='1'/>"),
            "Line 1: a clone ('use' element) refers to nothing: it has no 'href'" },
        ErrorCase { "cloneOfAnotherFile", plain("<use href='parts.svg#lid'/>"),
            "Line 1: the clone ('use' element) of 'parts.svg#lid' refers to another file, which "
            "is not read" },
        ErrorCase { "cloneInsideItself", plain("<g id='a'><path d='M0 0h1'/><use href='#a'/></g>"),
            "Line 1: the clone ('use' element) of '#a' is inside the element it refers to: the "
            "clones form a cycle" },
        ErrorCase { "clonesOfEachOther",
            plain("<defs><g id='a'><use href='#b'/></g><g id='b'><use href='#a'/></g></defs>"
                  "<use href='#a'/>"),
            "Line 1: the clone ('use' element) of '#a' is inside the element it refers to: the "
            "clones form a cycle" },
        ErrorCase { "longChainOfClones",
            plain(
                ([] {
                    QByteArray chain = "<defs><path id='u0' stroke='red' d='M0 0h1'/>";
                    // Link u1 refers to the path u0, and each later link to the one before it. The
                    // clone that draws u32 adds one more, which makes a chain of 33, one past the
                    // allowed 32.
                    for (int link = 1; link <= 32; ++link)
                        chain += "<use id='u" + QByteArray::number(link) + "' href='#u"
                            + QByteArray::number(link - 1) + "'/>";
                    return chain + "</defs><use href='#u32'/>";
                }())
                    .constData()),
            "Line 1: clones of clones ('use' elements) are chained more than 32 deep" },
        ErrorCase { "clonesNestedPastTheBound",
            plain(("<defs><g id='deep'>" + QByteArray("<g>").repeated(100) + "<path d='M0 0h1'/>"
                + QByteArray("</g>").repeated(101) + "</defs>" + QByteArray("<g>").repeated(200)
                + "<use href='#deep'/>" + QByteArray("</g>").repeated(200))
                      .constData()),
            "Line 1: the clones ('use' elements) nest the drawing more than 256 elements deep" },
        ErrorCase { "moreCreaseSegmentsThanFolded",
            plain(("<path stroke='red' stroke-dasharray='4' d='M0 0"
                + QByteArray("h1").repeated(5001) + "'/>")
                      .constData()),
            tooComplex("5000 crease segments") }),
    [](const ::testing::TestParamInfo<ErrorCase> &row) { return row.param.what; });

// The largest drawings the engines still fold are read: the limits refuse only what no engine
// takes. Each drawing meets the limits of shapes, segments and crease segments exactly, its last
// shape with as many segments as were left.
struct AtLimitCase
{
    const char *what;
    QByteArray data;
    // Counts paths, not segments: a single path of 250000 segments is one cut.
    std::size_t cuts;
    std::size_t folds;
};

void PrintTo(const AtLimitCase &c, std::ostream *out) { *out << c.what; }

class ImportAtLimitTest : public ::testing::TestWithParam<AtLimitCase>
{
};

TEST_P(ImportAtLimitTest, readsEveryShape)
{
    DieDrawing drawing;
    try {
        importLayout(GetParam().data, {}, drawing);
    } catch (const LoadingException &e) {
        // Prints the importer's own text, so a failure names the limit that was hit instead of
        // only reporting an exception.
        FAIL() << e.message().toStdString();
    }
    EXPECT_EQ(drawing.cuts.size(), GetParam().cuts);
    EXPECT_EQ(drawing.folds.size(), GetParam().folds);
}

// A crease of as many segments as the engines fold.
const QByteArray kMostCreases
    = "<path stroke='red' stroke-dasharray='4' d='M0 0" + QByteArray("h1").repeated(5000) + "'/>";

// The sums land exactly on the limits. One drawn path and 254999 clones make 255000 shapes. The
// crease's 5000 segments and the cut's 250000 make 255000 segments, and the polygon reaches the
// same 250000 with 2 x 125000 points, its closing line included.
INSTANTIATE_TEST_SUITE_P(Files, ImportAtLimitTest,
    ::testing::Values(
        AtLimitCase { "shapes",
            plain(QByteArray("<path stroke='red' d='M0 0h1'/>").repeated(255000).constData()),
            255000, 0 },
        AtLimitCase { "clones",
            plain(("<path id='p' stroke='red' d='M0 0h1'/>"
                + QByteArray("<use href='#p'/>").repeated(254999))
                      .constData()),
            255000, 0 },
        AtLimitCase { "pathSegments",
            plain((kMostCreases + "<path stroke='red' d='M0 0" + QByteArray("h1").repeated(250000)
                + "'/>")
                      .constData()),
            1, 1 },
        AtLimitCase { "polygonPoints",
            plain((kMostCreases + "<polygon stroke='red' points='"
                + QByteArray("0,0 1,1 ").repeated(125000) + "'/>")
                      .constData()),
            1, 1 }),
    [](const ::testing::TestParamInfo<AtLimitCase> &row) { return row.param.what; });

TEST(SvgImportTest, unreadableXmlNamesTheParserError)
{
    DieDrawing drawing;
    try {
        importLayout("<svg viewBox='0 0 1 1'>", {}, drawing);
        FAIL() << "no exception";
    } catch (const LoadingException &e) {
        // Only the prefix is fixed. What follows is the XML parser's wording, so the test asks
        // just that there is some.
        const QString prefix = QStringLiteral("Error loading XML:\n");
        EXPECT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), prefix.size());
    }
}

TEST(SvgImportTest, missingViewBoxFailsAfterAllShapes)
{
    DieDrawing drawing;
    EXPECT_THROW(importLayout("<svg><path d='M0 0H10'/><line x1='0' y1='0' x2='1' y2='1'/></svg>",
                     {}, drawing),
        LoadingException);
    // The drawing is filled while the shapes are read and is not emptied when the import throws.
    // Both shapes are already in it here, so a caller must not take a filled drawing as a sign of
    // success.
    EXPECT_EQ(drawing.cuts.size(), 2u);
}

// ---- Path data that stops early.

TEST(SvgImportTest, truncatedPathDataIsReportedWithFileAndPosition)
{
    const QByteArray data = plain("<g>\n<path id='lid' d='M0 0 L10 0 # L 20 20'/>\n"
                                  "<path id='hidden' display='none' d='M0 0#'/>\n"
                                  "<path id='fine' d='M0 0 L10 10'/></g>");
    DieDrawing drawing;
    ::testing::internal::CaptureStdout();
    importLayout(data, {}, drawing, QStringLiteral("/tmp/box.svg"));
    // Ends the capture that was started before the import. It comes before the checks so that
    // their own failure messages still reach the output.
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SVG file '/tmp/box.svg', line 2: the path data of element 'lid' stops at "
                       "position 11 (character '#'); the rest of that path was dropped"),
        std::string::npos)
        << log;
    // A hidden shape is not drawn, so its broken data raises no message although it contains the
    // same "#".
    EXPECT_EQ(log.find("'hidden'"), std::string::npos) << log;
    EXPECT_EQ(log.find("'fine'"), std::string::npos) << log;
    ASSERT_EQ(drawing.cuts.size(), 2u);
    EXPECT_EQ(drawing.cuts[0].size(), 1u); // the geometry before the "#" is kept
}

TEST(SvgImportTest, flipVerticallyUsesSinglePrecisionHeight)
{
    // Each y becomes float(height) - y, computed in double. 0.1 as a float is slightly larger than
    // 0.1 as a double, so the segment's end at y 0.1 lands about 1.5e-9 above zero instead of on
    // it. The exact comparisons pin this down. x and the stored height keep their values.
    DieDrawing drawing;
    drawing.height = 0.1;
    drawing.cuts = { { straight(1, 0, 2, 0.1) } };
    drawing.bottom = Anchor { { 3, 0.05 }, "" };
    flipVertically(drawing);
    EXPECT_EQ(drawing.cuts[0][0].start.y, double(0.1f));
    EXPECT_EQ(drawing.cuts[0][0].end.y, double(0.1f) - 0.1);
    EXPECT_EQ(drawing.cuts[0][0].end.x, 2.0);
    EXPECT_EQ(drawing.bottom->point.y, double(0.1f) - 0.05);
    EXPECT_EQ(drawing.height, 0.1);
}

} // namespace
