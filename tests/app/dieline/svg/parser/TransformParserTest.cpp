/*
 * Checks how an SVG transform attribute becomes a QTransform, by mapping single points through the
 * result and by comparing the messages of rejected texts. A text passes through two stages that
 * fail differently: TransformParser's constructor finds the items and their names, then a function
 * for each kind checks its parameters and has ParseNumbers convert them. The last test calls some
 * of those functions directly with parameters already split.
 */
#include "app/dieline/svg/parser/TransformParser.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using svgparser::test::invalidParameter;
using svgparser::test::near;
using svgparser::test::thrownMessage;

namespace {

// Mapping one point is enough to tell the order and the signs apart, and it reads more easily than
// six matrix values.
struct MapCase
{
    const char *text;
    QPointF from;
    QPointF to;
};

void PrintTo(const MapCase &c, std::ostream *out) { *out << c.text; }

class TransformMapTest : public ::testing::TestWithParam<MapCase>
{
};

// The small tolerance absorbs the rounding of sine, cosine and tangent in the rotations and skews.
TEST_P(TransformMapTest, mapsThePoint)
{
    const QTransform transform = svgparser::TransformParser(QString::fromLatin1(GetParam().text));
    EXPECT_TRUE(near(transform.map(GetParam().from), GetParam().to, 1e-12)) << GetParam().text;
}

// Traced by hand: "translate(10 20) rotate(90)" turns (1, 0) into (0, 1) and then moves it to (10,
// 21); in the other order (11, 20) is turned into (-20, 11). With a centre of (10, 10), the offset
// (10, 0) becomes (0, 10), giving (10, 20). The matrix yields 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12.
// Blank text is the identity, and a missing second value means 0 for translate but the same factor
// for scale.
INSTANTIATE_TEST_SUITE_P(Items, TransformMapTest,
    ::testing::Values(
        // The last item of a list maps first.
        MapCase { "translate(10 20) rotate(90)", { 1, 0 }, { 10, 21 } },
        MapCase { "rotate(90) translate(10 20)", { 1, 0 }, { -20, 11 } },
        MapCase { "translate(10,20),scale(2)", { 1, 1 }, { 12, 22 } },
        MapCase { "rotate(90 10 10)", { 20, 10 }, { 10, 20 } },
        MapCase { "rotate(90,10,10)", { 20, 10 }, { 10, 20 } },
        MapCase { "rotate(45 )", { 1, 0 }, { std::sqrt(0.5), std::sqrt(0.5) } },
        MapCase { "scale(2)", { 3, 4 }, { 6, 8 } }, MapCase { "scale(2 3)", { 3, 4 }, { 6, 12 } },
        MapCase { "translate(5)", { 1, 1 }, { 6, 1 } },
        MapCase { "matrix(1 0 0 1 10 20)", { 1, 1 }, { 11, 21 } },
        MapCase { "matrix(1 2 3 4 5 6)", { 1, 1 }, { 9, 12 } },
        MapCase { "skewX(45)", { 0, 1 }, { 0.9999999999999999, 1 } },
        MapCase { "skewY(45)", { 1, 0 }, { 1, 0.9999999999999999 } },
        MapCase { "  \t ", { 7, 8 }, { 7, 8 } }, MapCase { "", { 7, 8 }, { 7, 8 } },
        // Items the pattern does not take are skipped inside a longer list.
        MapCase { "translate(10) scale(.5)", { 1, 1 }, { 11, 1 } },
        MapCase { "translate(-3.5 4.)", { 0, 0 }, { -3.5, 4 } }),
    qv::test::NameFromIndexAnd<&MapCase::text>());

struct TransformErrorCase
{
    const char *text;
    const char *method;
    const char *parameter;
    const char *detail;
};

void PrintTo(const TransformErrorCase &c, std::ostream *out) { *out << c.text; }

class TransformErrorTest : public ::testing::TestWithParam<TransformErrorCase>
{
};

// Constructing the parser is enough to raise the error; no conversion to QTransform is needed.
TEST_P(TransformErrorTest, failsWithTheReason)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_EQ(thrownMessage([&] { svgparser::TransformParser parser(text); }),
        invalidParameter(
            GetParam().method, GetParam().parameter, QString::fromLatin1(GetParam().detail)));
}

// The name reported when the text as a whole is refused: either no item was recognised in it or an
// item has an unknown name.
constexpr const char *kCtor = "TransformParser::TransformParser";

// Numbers such as .5, 1e-3 or +5 do not fit the item pattern. Alone they leave nothing recognised
// and fail, whereas the same kind of item inside a longer list is skipped. The quoted text is
// trimmed in the message. Names are case-sensitive, and an unknown one fails even when a valid
// item follows. "10-5" fits the pattern as one parameter and fails later, in ParseNumbers.
INSTANTIATE_TEST_SUITE_P(Items, TransformErrorTest,
    ::testing::Values(TransformErrorCase { "none", kCtor, "trans", "Can't parse string 'none'" },
        TransformErrorCase { "  none ", kCtor, "trans", "Can't parse string 'none'" },
        TransformErrorCase { "rotate(.5)", kCtor, "trans", "Can't parse string 'rotate(.5)'" },
        TransformErrorCase { "scale(1e-3)", kCtor, "trans", "Can't parse string 'scale(1e-3)'" },
        TransformErrorCase {
            "translate(+5)", kCtor, "trans", "Can't parse string 'translate(+5)'" },
        TransformErrorCase { "rotate (45)", kCtor, "trans", "Can't parse string 'rotate (45)'" },
        TransformErrorCase { "rotate( 45)", kCtor, "trans", "Can't parse string 'rotate( 45)'" },
        TransformErrorCase { "Translate(10)", kCtor, "trans",
            "Unknown transformation 'Translate' in line 'Translate(10)'" },
        TransformErrorCase { "foo(1) translate(5)", kCtor, "trans",
            "Unknown transformation 'foo' in line 'foo(1) translate(5)'" },
        TransformErrorCase {
            "translate(10-5)", "ParseNumbers", "p", "Can't convert 0 parameter (10-5) to double" },
        TransformErrorCase { "rotate(90, 10)", "TransformParser::ParseRotate", "p",
            "rotate() transformation needs to have 1 or 3 parameters" },
        TransformErrorCase { "matrix(1 2 3)", "TransformParser::ParseMatrix", "p",
            "matrix() transformation needs to have exactly 6 parameters" },
        TransformErrorCase { "translate(1 2 3)", "TransformParser::ParseTranslate", "p",
            "translate() transformation needs to have 1 or 2 parameters" },
        TransformErrorCase { "scale(1 2 3)", "TransformParser::ParseScale", "p",
            "scale() transformation needs to have 1 or 2 parameters" },
        TransformErrorCase { "skewX(1 2)", "TransformParser::ParseSkewX", "p",
            "skewX() transformation needs to have exactly 1 parameter" },
        TransformErrorCase { "skewY(1 2)", "TransformParser::ParseSkewY", "p",
            "skewY() transformation needs to have exactly 1 parameter" }),
    qv::test::NameFromIndexAnd<&TransformErrorCase::text>());

// An empty list is reported as a wrong count. Two texts satisfy translate's count, so there the
// bad number is what gets reported, under the name of ParseNumbers. The six matrix values go to
// QTransform in the order in which they are written.
TEST(TransformParserTest, itemFunctionsCheckTheCountBeforeTheNumbers)
{
    EXPECT_EQ(thrownMessage([] { svgparser::TransformParser::ParseScale({}); }),
        invalidParameter("TransformParser::ParseScale", "p",
            "scale() transformation needs to have 1 or 2 parameters"));
    EXPECT_EQ(thrownMessage([] {
        svgparser::TransformParser::ParseTranslate({ "x", "1" });
    }),
        invalidParameter("ParseNumbers", "p", "Can't convert 0 parameter (x) to double"));
    EXPECT_EQ(svgparser::TransformParser::ParseMatrix({ "1", "2", "3", "4", "5", "6" }),
        QTransform(1, 2, 3, 4, 5, 6));
}

} // namespace
