/*
 * Feeds small SVG documents to svgparser::parseDocument and checks what reaches the target: the
 * paths in order, their attributes, the root's view box, and the message of the error that ends a
 * bad document. Most tests build a document with svg() and run it through read(), which returns an
 * empty string on success. RecordingTarget stores what it is given and fails the test when a path
 * follows the view box. Straight pieces are expected as cubics whose control points lie on their
 * ends, so one comparison serves lines and curves. The last test needs a callback on the context
 * and so calls parseDocument itself.
 */
#include "app/dieline/svg/parser/ElementReader.h"
#include "app/dieline/svg/parser/IParserTarget.h"
#include "app/dieline/svg/parser/ParseContext.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <QDomDocument>
#include <QLineF>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <vector>

using app::dieline::svg::BezierSegment;
using svgparser::test::Cubic;
using svgparser::test::invalidParameter;
using svgparser::test::line;
using svgparser::test::near;
using svgparser::test::parseXml;
using svgparser::test::sameSegments;
using svgparser::test::thrownMessage;

namespace {

// The arguments of one addPath call, kept together so that a test can pick a path by its order of
// delivery.
struct Delivered
{
    QList<BezierSegment> path;
    QMap<QString, QString> attributes;
    svgparser::sComputedStyle style;
};

// Records what the reader hands over, and in which order.
class RecordingTarget : public svgparser::IParserTarget
{
public:
    // The order is checked here because the stored results no longer show whether the view box
    // came first. A path that comes too late is still recorded, so the later checks see the full
    // list.
    void addPath(QList<BezierSegment> path, QMap<QString, QString> attributes,
        svgparser::sComputedStyle style) override
    {
        EXPECT_EQ(viewBoxCalls, 0) << "a path after the view box";
        paths.push_back({ std::move(path), std::move(attributes), std::move(style) });
    }
    // Calls are counted, not just noted, so that a missing call and a repeated one both show. A
    // root without a view box still makes one call, with present false and an empty rectangle.
    void setViewBox(bool present, QRectF box) override
    {
        ++viewBoxCalls;
        viewBoxPresent = present;
        viewBox = box;
    }

    std::vector<Delivered> paths;
    int viewBoxCalls = 0;
    bool viewBoxPresent = false;
    QRectF viewBox;
};

// The default root gives a 100 x 100 view box, which the case with a percentage width relies on.
// The quorvel prefix is declared because parseXml processes namespaces and one test uses a
// prefixed attribute. Both texts go into a single arg() call, which replaces both markers in one
// pass, so a percent sign inside a body is not taken for a marker.
QString svg(const char *body, const char *rootAttributes = "viewBox=\"0 0 100 100\"")
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:quorvel=\"https://example.com/quorvel\" %1>%2</svg>")
        .arg(QString::fromLatin1(rootAttributes), QString::fromUtf8(body));
}

// Reads the document; the message of the error that ended it, or empty.
QString read(const QString &text, RecordingTarget &target)
{
    // Malformed XML fails the test inside parseXml; the returned string is about errors of the
    // reader alone.
    const QDomDocument document = parseXml(text);
    const svgparser::ParseContext context(&target);
    // Pins the default that the two short-line cases depend on. Their x and y offsets add up to
    // 0.009, which delivers nothing, and to 0.01, which delivers a path, although that second line
    // is only about 0.007 long.
    EXPECT_EQ(context.tolerance, 0.01);
    try {
        svgparser::parseDocument(context, document.documentElement());
    } catch (const Exception &error) {
        // Paths delivered before the throw stay in the target, and the error cases count them.
        // Exceptions of an unrelated type are not caught here and fail the test.
        return error.message();
    }
    return QString();
}

// A body and the segments expected from it. The outer list holds paths and the inner one their
// segments, so {} means that nothing is delivered, while { {} } means one path without segments. A
// rectangle of zero width gives the first, a polygon with empty points the second.
struct ShapeCase
{
    const char *body;
    std::vector<std::vector<Cubic>> paths;
};

// GoogleTest finds this by argument-dependent lookup and prints the SVG body of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.body; }

class ElementReaderShapeTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(ElementReaderShapeTest, deliversThePaths)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg(GetParam().body), target), QString());
    // This has to stop the test on a mismatch: the loop runs over the delivered paths and indexes
    // the expected ones, so a surplus path would read past the end.
    ASSERT_EQ(target.paths.size(), GetParam().paths.size()) << GetParam().body;
    for (size_t i = 0; i < target.paths.size(); ++i)
        EXPECT_TRUE(sameSegments(target.paths[i].path, GetParam().paths[i]))
            << GetParam().body << " path " << i;
    // The view box is reported once even for bodies that deliver no path.
    EXPECT_EQ(target.viewBoxCalls, 1);
}

// Some results traced. Scale before translate: x 1 * 2 + 10 = 12. The first clone: (0 + 10) * 2 =
// 20 and (0 + 1) * 2 = 2; its own clone adds 3 to y, giving 5. A 1 x 1 symbol in 4 x 2 is scaled
// by 2, and the 2 units left over in x are halved, so it spans 1 to 3. The nested document is 50
// wide, 50% of 100, so its 5 x 1 box grows by 10 and ends at (60, 30). A polygon gets its closing
// line even when the last point repeats the first.
INSTANTIATE_TEST_SUITE_P(Shapes, ElementReaderShapeTest,
    ::testing::Values(
        ShapeCase { "<line x1='1' y1='2' x2='3' y2='4'/>", { { line({ 1, 2 }, { 3, 4 }) } } },
        ShapeCase { "<line x1='0' y1='0' x2='0.004' y2='0.005'/>", {} },
        ShapeCase { "<line x1='0' y1='0' x2='0.005' y2='0.005'/>",
            { { line({ 0, 0 }, { 0.005, 0.005 }) } } },
        // The shape's own transform maps before its group's.
        ShapeCase { "<g transform='translate(10,0)'>"
                    "<line transform='scale(2)' x1='1' y1='1' x2='2' y2='1'/></g>",
            { { line({ 12, 2 }, { 14, 2 }) } } },
        ShapeCase { "<g transform='scale(2)'><g transform='translate(1 1)'>"
                    "<polyline points='0,0 1,0'/></g></g>",
            { { line({ 2, 2 }, { 4, 2 }) } } },
        ShapeCase { "<rect x='1' y='2' width='10' height='5'/>",
            { { line({ 1, 2 }, { 11, 2 }), line({ 11, 2 }, { 11, 7 }), line({ 11, 7 }, { 1, 7 }),
                line({ 1, 7 }, { 1, 2 }) } } },
        ShapeCase { "<rect width='10' height='5' transform='translate(1 1)'/>",
            { { line({ 1, 1 }, { 11, 1 }), line({ 11, 1 }, { 11, 6 }), line({ 11, 6 }, { 1, 6 }),
                line({ 1, 6 }, { 1, 1 }) } } },
        ShapeCase { "<rect width='0' height='5'/><rect width='5' height='-1'/>", {} },
        ShapeCase { "<rect width='20' height='20' rx='0' ry='5'/>",
            { { line({ 0, 0 }, { 20, 0 }), line({ 20, 0 }, { 20, 20 }), line({ 20, 20 }, { 0, 20 }),
                line({ 0, 20 }, { 0, 0 }) } } },
        ShapeCase { "<polygon points='0,0 10,0 10,10'/>",
            { { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 10, 10 }),
                line({ 10, 10 }, { 0, 0 }) } } },
        ShapeCase { "<polygon points='0,0 10,0 0,0'/>",
            { { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 0, 0 }),
                line({ 0, 0 }, { 0, 0 }) } } },
        ShapeCase { "<polygon points='3,4'/>", { { line({ 3, 4 }, { 3, 4 }) } } },
        ShapeCase { "<polygon points=''/>", { {} } },
        ShapeCase { "<polyline points='0,0 10,0 10,10 7'/>",
            { { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 10, 10 }) } } },
        ShapeCase { "<polyline points='3,4'/>", { {} } },
        ShapeCase { "<path d=''/><path d='M 5 5'/>", { {}, {} } },
        ShapeCase { "<path d='M 0 0 L 10 0 M 0 5 L 10 5' transform='translate(0 1)'/>",
            { { line({ 0, 1 }, { 10, 1 }), line({ 0, 6 }, { 10, 6 }) } } },
        // A clone is moved by its transform, then by x and y (as "transform='... translate(x
        // y)'"); "href" wins over "xlink:href"; a clone of a clone adds both moves.
        ShapeCase { "<line id='l' x1='0' y1='0' x2='1' y2='0'/>"
                    "<use id='u' href='#l' x='10' y='1' transform='scale(2)'/>"
                    "<use xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='#u' href='#l' "
                    "x='5'/><use href='#u' transform='translate(0 3)'/>",
            { { line({ 0, 0 }, { 1, 0 }) }, { line({ 20, 2 }, { 22, 2 }) },
                { line({ 5, 0 }, { 6, 0 }) }, { line({ 20, 5 }, { 22, 5 }) } } },
        // A symbol's view box fills the clone's width and height as preserveAspectRatio says:
        // centred at the smaller scale by default, stretched with "none".
        ShapeCase { "<symbol id='s' viewBox='0 0 1 1'><line x1='0' y1='0' x2='1' y2='1'/></symbol>"
                    "<use href='#s' width='4' height='2'/>"
                    "<symbol id='t' viewBox='0 0 1 1' preserveAspectRatio='none'>"
                    "<line x1='0' y1='0' x2='1' y2='1'/></symbol><use href='#t' width='4' "
                    "height='2'/>",
            { { line({ 1, 0 }, { 3, 2 }) }, { line({ 0, 0 }, { 4, 2 }) } } },
        // A nested document at x and y, its view box in its viewport, a percentage of the
        // root's view box (here 100 x 100).
        ShapeCase {
            "<svg x='10' y='20' width='50%' height='10' viewBox='0 0 5 1' "
            "preserveAspectRatio='xMinYMin slice'><line x1='0' y1='0' x2='5' y2='1'/></svg>",
            { { line({ 10, 20 }, { 60, 30 }) } } },
        // Definitions and symbols are drawn only through clones; links and nested documents
        // are walked; names are compared exactly.
        ShapeCase { "<defs><line x1='0' y1='0' x2='9' y2='9'/></defs>"
                    "<symbol id='s'><line x1='0' y1='0' x2='9' y2='9'/></symbol>"
                    "<use href='#s' x='1'/><a><line x1='0' y1='0' x2='8' y2='8'/></a>"
                    "<svg x='2'><line x1='0' y1='0' x2='7' y2='7'/></svg>"
                    "<Path d='M 0 0 L 1 1'/><text>M 0 0</text><!-- <path d='M 0 0 L 1 1'/> -->",
            { { line({ 1, 0 }, { 10, 9 }) }, { line({ 0, 0 }, { 8, 8 }) },
                { line({ 2, 0 }, { 9, 7 }) } } },
        ShapeCase { "<switch><line x1='0' y1='0' x2='1' y2='0'/>"
                    "<g><line x1='0' y1='0' x2='2' y2='0'/></g></switch>",
            { { line({ 0, 0 }, { 1, 0 }) }, { line({ 0, 0 }, { 2, 0 }) } } },
        ShapeCase { "<circle r='0'/><circle r='-1'/><ellipse rx='1' ry='0'/>", {} }),
    qv::test::NameFromIndexAnd<&ShapeCase::body>());

// Four paths are written and two count. The prefixed svg:path in svg:g is read and shifted by 1 in
// x, and so is the plain path that sets the SVG namespace itself. The o:path is ignored, and o:g
// is not entered, so the genuine svg:path inside it is not delivered either.
TEST(ElementReaderTest, elementsAreKnownByNamespaceAndLocalName)
{
    RecordingTarget target;
    const QString text = QStringLiteral(
        "<svg:svg xmlns:svg='http://www.w3.org/2000/svg' xmlns:o='urn:other' viewBox='0 0 9 9'>"
        "<svg:g transform='translate(1,0)'><svg:path d='M 0 0 L 1 1'/></svg:g>"
        "<o:path d='M 0 0 L 3 3'/><o:g><svg:path d='M 0 0 L 4 4'/></o:g>"
        "<path xmlns='http://www.w3.org/2000/svg' d='M 0 0 L 2 2'/></svg:svg>");
    EXPECT_EQ(read(text, target), QString());
    ASSERT_EQ(target.paths.size(), 2u);
    EXPECT_TRUE(sameSegments(target.paths[0].path, { line({ 1, 0 }, { 2, 1 }) }));
    EXPECT_TRUE(sameSegments(target.paths[1].path, { line({ 0, 0 }, { 2, 2 }) }));
    // The root is recognised by namespace as well, so its view box is found although the tag is
    // written svg:svg.
    EXPECT_TRUE(target.viewBoxPresent);
}

// The root's transform reaches a shape inside a group: y becomes 1 + 100 = 101. The 1 x 1 view box
// neither scales nor clips the line; it is just passed on to the target.
TEST(ElementReaderTest, rootTransformAppliesToTheWholeDrawing)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg("<g><line x1='1' y1='1' x2='2' y2='1'/></g>",
                       "transform='translate(0 100)' viewBox='0 0 1 1'"),
                  target),
        QString());
    ASSERT_EQ(target.paths.size(), 1u);
    EXPECT_TRUE(sameSegments(target.paths[0].path, { line({ 1, 101 }, { 2, 101 }) }));
}

// The first arc runs from (15, 20) to (10, 25), towards larger y, which is clockwise on screen
// because y points down in SVG. Both the starting point and the direction are part of what is
// checked.
TEST(ElementReaderTest, circleIsFourQuarterArcsFromThreeOClock)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg("<circle cx='10' cy='20' r='5'/><circle r='2'/>"), target), QString());
    ASSERT_EQ(target.paths.size(), 2u);
    const QList<BezierSegment> &circle = target.paths[0].path;
    // Four pieces are required before the indexing below.
    ASSERT_EQ(circle.size(), 4);
    EXPECT_TRUE(near(circle[0].p0(), { 15, 20 }, 1e-9));
    EXPECT_TRUE(near(circle[0].p3(), { 10, 25 }, 1e-9));
    EXPECT_TRUE(near(circle[3].p3(), { 15, 20 }, 1e-9));
    // Each arc starts where the one before it ends. Together with the last end point checked
    // above, this makes the outline closed.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(near(circle[i].p0(), circle[i - 1].p3()));
    // The joints are held to 1e-9, but a cubic can only approximate an arc between them. The
    // middle of each piece must therefore lie within 0.01 of the radius, 5.
    for (const BezierSegment &piece : circle)
        EXPECT_NEAR(QLineF(piece.pointAt(0.5), QPointF(10, 20)).length(), 5.0, 0.01);
    // Without cx and cy the circle sits on the origin.
    EXPECT_TRUE(near(target.paths[1].path[0].p0(), { 2, 0 }, 1e-9));
}

// The translation moves the centre from (10, 20) to (11, 21). From there the joints are 11 + 8 =
// 19, 21 + 4 = 25, 11 - 8 = 3 and 21 - 4 = 17, in the same direction of travel as for the circle.
TEST(ElementReaderTest, ellipseFollowsItsTwoRadiiAndTransform)
{
    RecordingTarget target;
    EXPECT_EQ(
        read(svg("<ellipse cx='10' cy='20' rx='8' ry='4' transform='translate(1 1)'/>"), target),
        QString());
    ASSERT_EQ(target.paths.size(), 1u);
    const QList<BezierSegment> &ellipse = target.paths[0].path;
    ASSERT_EQ(ellipse.size(), 4);
    EXPECT_TRUE(near(ellipse[0].p0(), { 19, 21 }, 1e-9));
    EXPECT_TRUE(near(ellipse[0].p3(), { 11, 25 }, 1e-9));
    EXPECT_TRUE(near(ellipse[1].p3(), { 3, 21 }, 1e-9));
    EXPECT_TRUE(near(ellipse[2].p3(), { 11, 17 }, 1e-9));
}

// The expected outline comes from QPainterPath, so the test repeats none of Qt's arc constants and
// also fixes the start corner and the direction. With rx 12 on a 40 x 6 rectangle, the horizontal
// radius stays 12, below 20, and the vertical one drops to 3.
TEST(ElementReaderTest, roundedRectangleIsQtsOutlineWithClampedRadii)
{
    RecordingTarget target;
    // rx alone serves both radii; each is clamped to half its side (20 / 2 and 6 / 2).
    EXPECT_EQ(read(svg("<rect width='40' height='6' rx='12'/>"), target), QString());
    ASSERT_EQ(target.paths.size(), 1u);

    QPainterPath expected;
    expected.addRoundedRect(QRectF(0, 0, 40, 6), 12, 3, Qt::AbsoluteSize);
    // Qt's element list is rewritten as cubics so that sameSegments can compare it. A move sets
    // the current point without making a segment, while lines and curves start at that point and
    // leave it at their end.
    std::vector<Cubic> segments;
    QPointF current;
    for (int i = 0; i < expected.elementCount(); ++i) {
        const QPainterPath::Element e = expected.elementAt(i);
        if (e.isMoveTo()) {
            current = e;
        } else if (e.isLineTo()) {
            segments.push_back(line(current, e));
            current = e;
        } else if (e.isCurveTo()) {
            // Qt stores a curve as three elements: the first control point, marked as the curve,
            // then the second control point and the end point as data. The index skips those two,
            // since neither is a move, a line or a curve start of its own.
            segments.push_back(
                { current, e, expected.elementAt(i + 1), expected.elementAt(i + 2) });
            current = expected.elementAt(i + 2);
            i += 2;
        }
    }
    EXPECT_TRUE(sameSegments(target.paths[0].path, segments));
    // A check that does not lean on Qt's outline: the curves themselves stay right of x = 0 and
    // above y = 6, with 1e-9 allowed for rounding.
    for (const BezierSegment &piece : target.paths[0].path) {
        const auto [low, high] = piece.boundingBox();
        EXPECT_GE(low.x(), -1e-9);
        EXPECT_LE(high.y(), 6 + 1e-9);
    }
}

// The group's id, data-name and style must not show up among the attributes of the shapes inside
// it. Its display:none does not hold the shapes back either: both are delivered, followed by the
// rectangle outside the group.
TEST(ElementReaderTest, attributesAreTheShapesOwnInDocumentOrder)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg("<g id='group' style='display:none' data-name='Group'>"
                       "<line id='a' data-name='First' quorvel:name='90 lid' style='stroke:red'"
                       " stroke-dasharray='4' x1='0' y1='0' x2='1' y2='0'/>"
                       "<path id='b' d='M 0 0 L 1 1'/></g>"
                       "<rect id='c' width='1' height='1'/>"),
                  target),
        QString());
    ASSERT_EQ(target.paths.size(), 3u);
    // The whole map is compared, so an attribute that is lost, added or inherited fails the test.
    // The prefixed attribute keeps its prefix in the key, and the coordinates stay in the map
    // although they have already been turned into geometry.
    const QMap<QString, QString> expected { { "id", "a" }, { "data-name", "First" },
        { "quorvel:name", "90 lid" }, { "style", "stroke:red" }, { "stroke-dasharray", "4" },
        { "x1", "0" }, { "y1", "0" }, { "x2", "1" }, { "y2", "0" } };
    EXPECT_EQ(target.paths[0].attributes, expected);
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(target.paths[1].attributes,
        (QMap<QString, QString> { { "id", "b" }, { "d", "M 0 0 L 1 1" } }));
    EXPECT_EQ(target.paths[2].attributes.value("id"), "c");
}

// Root attributes and the view box they must lead to. When present is false, the box is expected
// to be all zeros.
struct ViewBoxCase
{
    const char *rootAttributes;
    bool present;
    QRectF box;
};

void PrintTo(const ViewBoxCase &c, std::ostream *out) { *out << c.rootAttributes; }

class ElementReaderViewBoxTest : public ::testing::TestWithParam<ViewBoxCase>
{
};

// Each case draws one line, so the order check in RecordingTarget::addPath has a path to look at.
TEST_P(ElementReaderViewBoxTest, comesOnceAfterThePaths)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg("<line x1='0' y1='0' x2='1' y2='1'/>", GetParam().rootAttributes), target),
        QString());
    EXPECT_EQ(target.paths.size(), 1u);
    EXPECT_EQ(target.viewBoxCalls, 1);
    EXPECT_EQ(target.viewBoxPresent, GetParam().present);
    EXPECT_EQ(target.viewBox, GetParam().box);
}

// A width on the root does not stand in for a missing view box. Spaces and commas may be mixed,
// doubled up and placed at either end. Negative origins, a zero width and a negative height pass
// through unchanged: the reader neither rejects nor normalises them.
INSTANTIATE_TEST_SUITE_P(Boxes, ElementReaderViewBoxTest,
    ::testing::Values(ViewBoxCase { "width='10mm'", false, QRectF(0, 0, 0, 0) },
        ViewBoxCase { "viewBox='0 0 100 100'", true, QRectF(0, 0, 100, 100) },
        ViewBoxCase { "viewBox='0,0,100,100'", true, QRectF(0, 0, 100, 100) },
        ViewBoxCase { "viewBox=' 100, 50  200 ,300 '", true, QRectF(100, 50, 200, 300) },
        ViewBoxCase { "viewBox='-5.5 -1 0 -2'", true, QRectF(-5.5, -1, 0, -2) }),
    qv::test::NameFromIndexAnd<&ViewBoxCase::rootAttributes>());

// A document that must fail, with the complete message, so a change of wording in the reader shows
// up here.
struct ElementErrorCase
{
    const char *body;
    const char *rootAttributes;
    QString message;
    size_t delivered; // paths handed over before the error
};

void PrintTo(const ElementErrorCase &c, std::ostream *out) { *out << c.body; }

class ElementReaderErrorTest : public ::testing::TestWithParam<ElementErrorCase>
{
};

// An error does not take back the paths already handed over, and the view box is not reported
// after one. A target can therefore be left with part of a drawing.
TEST_P(ElementReaderErrorTest, failsWithTheReason)
{
    RecordingTarget target;
    EXPECT_EQ(read(svg(GetParam().body, GetParam().rootAttributes), target), GetParam().message)
        << GetParam().body;
    EXPECT_EQ(target.paths.size(), GetParam().delivered);
    EXPECT_EQ(target.viewBoxCalls, 0);
}

// A valid view box, so that the error can come only from the body.
constexpr const char *kBox = "viewBox='0 0 1 1'";
// The message lists the four names whichever of them is absent; the case that uses it leaves out
// just x1.
const QString kLineMissing
    = QStringLiteral("Can't parse 'line' tag: standard attributes are missing (x1, x2, y1, y2)");
// Covers a wrong count and also text the view box syntax does not take: '0 0 1e+3 100' has four
// values but is refused for its signed exponent. The letter in '0 0 a 100' gets past this check
// and fails later in ParseNumbers, with the message of that function.
const QString kViewBox = QStringLiteral(
    "Invalid 'viewBox' attribute: must be 4 numbers separated by spaces or commas");

// The line cases fix the order of conversion: with x1 and y1 both bad, x1 is reported, and y1
// comes before x2. Units, percentages, inf and nan are refused as numbers. The circle message
// names cx and cy too, although a circle with r alone is accepted. In the last case 'a' is
// parameter 2 because counting starts at 0, and no path is delivered because the body is empty.
INSTANTIATE_TEST_SUITE_P(Errors, ElementReaderErrorTest,
    ::testing::Values(ElementErrorCase { "<line y1='0' x2='1' y2='1'/>", kBox, kLineMissing, 0 },
        ElementErrorCase { "<line x1='a' y1='b' x2='1' y2='1'/>", kBox,
            "Can't convert line 'x1' attribute to double", 0 },
        ElementErrorCase { "<line x1='0' y1='b' x2='c' y2='1'/>", kBox,
            "Can't convert line 'y1' attribute to double", 0 },
        ElementErrorCase { "<line x1='0' y1='0' x2='c' y2='1'/>", kBox,
            "Can't convert line 'x2' attribute to double", 0 },
        ElementErrorCase { "<line x1='0' y1='0' x2='1' y2='inf'/>", kBox,
            "Can't convert line 'y2' attribute to double", 0 },
        ElementErrorCase {
            "<path/>", kBox, "Can't parse 'path' tag: it contains no 'd' attribute", 0 },
        ElementErrorCase { "<rect width='1'/>", kBox,
            "Can't parse 'rect' tag: standard attributes are missing (width, height)", 0 },
        ElementErrorCase { "<rect width='10px' height='1'/>", kBox,
            "Can't convert rect 'width' attribute to double", 0 },
        ElementErrorCase { "<rect x='1' y='5%' width='1' height='1'/>", kBox,
            "Can't convert rect 'y' attribute to double", 0 },
        ElementErrorCase { "<rect width='1' height='1' ry='x'/>", kBox,
            "Can't convert rect 'ry' attribute to double", 0 },
        ElementErrorCase { "<circle cx='1'/>", kBox,
            "Can't parse 'circle' tag: standard attributes are missing (cx, cy, r)", 0 },
        ElementErrorCase {
            "<circle cy='5mm' r='1'/>", kBox, "Can't convert circle 'cy' attribute to double", 0 },
        ElementErrorCase { "<ellipse rx='1'/>", kBox,
            "Can't parse 'ellipse' tag: standard attributes are missing (rx, ry)", 0 },
        ElementErrorCase { "<ellipse rx='1' ry='nan'/>", kBox,
            "Can't convert ellipse 'ry' attribute to double", 0 },
        ElementErrorCase { "<polygon/>", kBox,
            "Can't parse 'polygon' tag: standard attributes are missing (points)", 0 },
        ElementErrorCase { "<polyline/>", kBox,
            "Can't parse 'polyline' tag: standard attributes are missing (points)", 0 },
        // A bad transform is reported before missing attributes.
        ElementErrorCase { "<line transform='none'/>", kBox,
            invalidParameter(
                "TransformParser::TransformParser", "trans", "Can't parse string 'none'"),
            0 },
        ElementErrorCase { "<g transform='skewX()'><line x1='0' y1='0' x2='1' y2='1'/></g>", kBox,
            invalidParameter(
                "TransformParser::TransformParser", "trans", "Can't parse string 'skewX()'"),
            0 },
        ElementErrorCase { "<line x1='0' y1='0' x2='1' y2='1'/><path d='M 0'/>", kBox,
            invalidParameter("CommandRunner::ParseCommand", "cmd",
                "Command 'M' has 1 arguments, should be multiple of 2"),
            1 },
        ElementErrorCase { "<polygon points='1;2'/>", kBox,
            invalidParameter(
                "GetNextNumberFromString", "str", "Can't get next number from a non-empty string"),
            0 },
        // View box errors come after every path was delivered.
        ElementErrorCase {
            "<line x1='0' y1='0' x2='1' y2='1'/>", "viewBox='0 0 100'", kViewBox, 1 },
        ElementErrorCase {
            "<line x1='0' y1='0' x2='1' y2='1'/>", "viewBox='0 0 1e+3 100'", kViewBox, 1 },
        ElementErrorCase { "", "viewBox='0 0 a 100'",
            invalidParameter("ParseNumbers", "p", "Can't convert 2 parameter (a) to double"), 0 }),
    qv::test::NameFromIndexAnd<&ElementErrorCase::body>());

// elementTransform looks at one element's own attribute. A missing attribute gives the identity,
// so a caller can combine the result without testing for it.
TEST(ElementReaderTest, elementTransformIsIdentityWithoutTheAttribute)
{
    const QDomDocument document = parseXml(svg("<g transform='translate(3 4)'/><g/>"));
    const QDomElement first = document.documentElement().firstChildElement();
    EXPECT_EQ(svgparser::elementTransform(first), QTransform::fromTranslate(3, 4));
    EXPECT_TRUE(svgparser::elementTransform(first.nextSiblingElement()).isIdentity());
}

} // namespace

// An unreadable character in path data is not an error: the commands before it are kept and the
// callback learns where reading stopped. The "#" of the second path has 13 characters before it,
// hence position 13, and the rest starts with the "#" itself.
TEST(ElementReaderTest, pathDataThatStopsEarlyIsReportedWithWhatWasKept)
{
    // Copies of what the callback receives, so they can be checked once parsing has ended.
    struct Stop
    {
        QString id;
        int position;
        QString rest;
        QString stroke;
    };
    std::vector<Stop> stops;
    RecordingTarget target;
    // Not const, unlike the context in read(), because the callback must be set before parsing
    // starts.
    svgparser::ParseContext context(&target);
    // The list is captured by reference and has to outlive the parseDocument call, which it does
    // as a local declared earlier.
    context.onTruncatedPath = [&stops](const QDomElement &node, int position, const QString &rest,
                                  const svgparser::sComputedStyle &style) {
        stops.push_back({ node.attribute(QStringLiteral("id")), position, rest, style.stroke });
    };
    const QDomDocument document = parseXml(svg("<path id=\"whole\" d=\"M 0 0 L 10 0\"/>"
                                               "<g stroke=\"red\"><path id=\"cut\" "
                                               "d=\"M 0 0 L 10 0 # L 20 20\"/></g>"));
    // Called without a try block, so an exception here fails the test instead of being turned into
    // text.
    svgparser::parseDocument(context, document.documentElement());

    // The complete path must not trigger the callback.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, QStringLiteral("cut"));
    EXPECT_EQ(stops[0].position, 13);
    EXPECT_EQ(stops[0].rest, QStringLiteral("# L 20 20"));
    // The stroke is written on the group, not on the path: the computed style includes inherited
    // values, while the delivered attributes do not.
    EXPECT_EQ(stops[0].stroke, QStringLiteral("red")); // the style the target judges it by
    // The shortened path is still delivered, holding its first line but not the one to (20, 20).
    ASSERT_EQ(target.paths.size(), 2u);
    EXPECT_TRUE(sameSegments(target.paths[1].path, { line({ 0, 0 }, { 10, 0 }) }));
}
