/*
 * Checks how number text in SVG attributes is cut up and converted. GetNumberText takes one
 * number's text from a position, GetNextNumberFromString yields commas and values one at a time,
 * ParsePointsString returns pairs, and ParseNumbers converts texts that are already separate. The
 * first two move a position passed by reference, so repeated calls walk through a string. Errors
 * are compared by their full message.
 */
#include "app/dieline/svg/parser/NumberListParser.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using svgparser::test::invalidParameter;
using svgparser::test::thrownMessage;

namespace {

// Both positions are character indexes. The end is the index just behind the number, and it equals
// the start when no number begins there.
struct NumberTextCase
{
    const char *text;
    int start;
    const char *number; // nullptr: no number starts there
    int end;
};

void PrintTo(const NumberTextCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" from " << c.start;
}

class NumberTextTest : public ::testing::TestWithParam<NumberTextCase>
{
};

TEST_P(NumberTextTest, collectsOneNumberAndStopsBehindIt)
{
    const NumberTextCase &c = GetParam();
    int pos = c.start;
    const QString text = svgparser::GetNumberText(QString::fromLatin1(c.text), pos);
    // "No number" is a null string, not merely an empty one, so the test asks for isNull().
    if (c.number)
        EXPECT_EQ(text, QString::fromLatin1(c.number));
    else
        EXPECT_TRUE(text.isNull());
    EXPECT_EQ(pos, c.end);

    // The 8-bit overload, used by the path data reader, agrees.
    int bytePos = c.start;
    EXPECT_EQ(svgparser::GetNumberText(c.text, bytePos), text);
    EXPECT_EQ(bytePos, c.end);
}

// A number ends where another character would not fit: at a second dot, at a dot behind an
// exponent, at a second exponent or at a sign outside an exponent. So "1.5.5" gives "1.5" and then
// ".5". A lone "-" or "e" is still returned as text; finding that it has no value is left to the
// conversion.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextTest,
    ::testing::Values(NumberTextCase { "10-5", 0, "10", 2 }, NumberTextCase { "10-5", 2, "-5", 4 },
        NumberTextCase { "1.5.5", 0, "1.5", 3 }, NumberTextCase { "1.5.5", 3, ".5", 5 },
        NumberTextCase { "2e-3", 0, "2e-3", 4 }, NumberTextCase { "1e5.5", 0, "1e5", 3 },
        NumberTextCase { "+7E+2,", 0, "+7E+2", 5 }, NumberTextCase { "1e2e3", 0, "1e2", 3 },
        NumberTextCase { "- 5", 0, "-", 1 }, NumberTextCase { "e", 0, "e", 1 },
        NumberTextCase { "x1", 0, nullptr, 0 }, NumberTextCase { "12", 2, nullptr, 2 }),
    (qv::test::NameFromIndexAnd<&NumberTextCase::text, &NumberTextCase::start>()));

struct PointsCase
{
    const char *text;
    std::vector<QPointF> points;
};

void PrintTo(const PointsCase &c, std::ostream *out) { *out << c.text; }

class PointsTest : public ::testing::TestWithParam<PointsCase>
{
};

TEST_P(PointsTest, readsPairs)
{
    const std::vector<QPointF> points
        = svgparser::ParsePointsString(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(points, GetParam().points);
}

// A number without a partner is dropped, as the 50 in the first case. Surplus commas are skipped,
// and a sign or a second dot separates as well as a space does.
INSTANTIATE_TEST_SUITE_P(Lists, PointsTest,
    ::testing::Values(PointsCase { "10,20 30,40 50", { { 10, 20 }, { 30, 40 } } },
        PointsCase { "-1-2", { { -1, -2 } } }, PointsCase { "1e2,3", { { 100, 3 } } },
        PointsCase { "1.5.5", { { 1.5, 0.5 } } }, PointsCase { "", {} },
        PointsCase { " \t\r\n", {} }, PointsCase { ",,1,,2,", { { 1, 2 } } },
        PointsCase { "0,0\n10,0\t10,10", { { 0, 0 }, { 10, 0 }, { 10, 10 } } }),
    qv::test::NameFromIndexAnd<&PointsCase::text>());

struct PointsErrorCase
{
    const char *text;
    const char *detail;
};

void PrintTo(const PointsErrorCase &c, std::ostream *out) { *out << c.text; }

class PointsErrorTest : public ::testing::TestWithParam<PointsErrorCase>
{
};

TEST_P(PointsErrorTest, failsWithTheReason)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(thrownMessage([&] { svgparser::ParsePointsString(text); }),
        invalidParameter("GetNextNumberFromString", "str", QString::fromLatin1(GetParam().detail)));
}

// Two failures are told apart: a character that cannot start a number, and number text that has no
// usable value. The form feed belongs to the first, since it does not count as white space here;
// 1e999 belongs to the second because it overflows a double.
INSTANTIATE_TEST_SUITE_P(Lists, PointsErrorTest,
    ::testing::Values(PointsErrorCase { "10;20", "Can't get next number from a non-empty string" },
        PointsErrorCase { "10 20\f30 40", "Can't get next number from a non-empty string" },
        PointsErrorCase { "10,-", "Can't parse number in SVG path" },
        PointsErrorCase { "1e", "Can't parse number in SVG path" },
        PointsErrorCase { "1e999 0", "Can't parse number in SVG path" }),
    qv::test::NameFromIndexAnd<&PointsErrorCase::text>());

// Indexes in the message count from 0. With two bad texts the first is named: "10-5" at index 1,
// not "x" at index 2. An empty list gives an empty result without an error.
TEST(NumberListTest, convertsInOrderAndNamesTheFirstBadText)
{
    EXPECT_EQ(svgparser::ParseNumbers({ "1", "-2.5", "3e2", ".5" }),
        (std::vector<double> { 1, -2.5, 300, 0.5 }));
    EXPECT_TRUE(svgparser::ParseNumbers({}).empty());
    EXPECT_EQ(thrownMessage([] {
        svgparser::ParseNumbers({ "1", "10-5", "x" });
    }),
        invalidParameter("ParseNumbers", "p", "Can't convert 1 parameter (10-5) to double"));
    // Qt reads "inf" and "nan", but neither may reach the geometry.
    EXPECT_EQ(thrownMessage([] { svgparser::ParseNumbers({ "inf" }); }),
        invalidParameter("ParseNumbers", "p", "Can't convert 0 parameter (inf) to double"));
    EXPECT_EQ(thrownMessage([] {
        svgparser::ParseNumbers({ "0", "nan" });
    }),
        invalidParameter("ParseNumbers", "p", "Can't convert 1 parameter (nan) to double"));
}

// Leading spaces are consumed together with the token: two spaces and the comma put the position
// at 3. The end of the text gives an empty result instead of an exception, which lets a loop stop
// there.
TEST(NumberListTest, pointListTokensAreCommasAndNumbers)
{
    const QString text = QStringLiteral("  , 4.5");
    int pos = 0;
    auto token = svgparser::GetNextNumberFromString(text, pos);
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->comma);
    EXPECT_EQ(pos, 3);
    token = svgparser::GetNextNumberFromString(text, pos);
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->comma);
    EXPECT_EQ(token->value, 4.5);
    EXPECT_FALSE(svgparser::GetNextNumberFromString(text, pos));
}

} // namespace
